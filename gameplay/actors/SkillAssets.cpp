/*
 * Turns data/skills into templates, so that skill objects, their sprites, the ally and the soldier
 * can be created by name. Register does the reading; the helpers above it add and wire the
 * components when a template's builder runs on a new object. The data is read first and the six
 * skill prefabs are registered last, outside the try block, because the skins need them even when
 * the data fails to load.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <memory>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/AllyTibber.h"
#include "gameplay/actors/BaseSoldier.h"
#include "gameplay/actors/Skills.h"
#include "gameplay/match/MatchAssets.h"

namespace {

using engine::DataReader;
using engine::GameObject;

struct SkillData {
  std::string nameBullet, specialSkill, nameSoundAtk;
  int cdTime = 2;
};

GameObject* Child(GameObject& parent, const std::string& name, engine::Vec3 at = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->transform().setLocalPosition(at);
  return go;
}

AnimationHandle* Skeleton(GameObject& root, const std::string& data, engine::Vec3 scale) {
  // The picture sits on a child so that its scale leaves the root alone: a soldier's health bar
  // hangs from the root too and is not shrunk by the 0.2. The handle goes on the root.
  GameObject* body = Child(root, "Skeleton");
  body->transform().setLocalScale(scale);
  auto* sk = body->AddComponent<engine::SkeletonAnimation>();
  sk->skeletonDataAsset = engine::SkeletonData::Load(data);
  auto* anim = root.AddComponent<AnimationHandle>();
  anim->skeletonAnimation = sk;
  return anim;
}

BaseSkill* AddSkill(GameObject& go, int number) {
  switch (number) {
    case 1: return go.AddComponent<Skill1>();
    case 2: return go.AddComponent<Skill2>();
    case 3: return go.AddComponent<Skill3>();
    case 4: return go.AddComponent<Skill4>();
    case 5: return go.AddComponent<Skill5>();
    case 6: return go.AddComponent<Skill6>();
    // A number outside 1 to 6 gets the plain base skill, so the caller still has an object to fill
    // in.
    default: return go.AddComponent<BaseSkill>();
  }
}

void RegisterAgentActor(const DataReader& d, bool soldier) {
  std::string name = d.String("name");
  std::string skeleton = d.String("skeleton");
  float speed = d.FloatOr("speed", 4, 0, 100);
  float stop = d.FloatOr("stoppingDistance", 0.2f, 0, 100);
  // The fields are read up front and copied into the builder, which then needs neither d nor these
  // locals when it runs.
  engine::Templates::Register(name, [=](GameObject& go) {
    AnimationHandle* anim = Skeleton(go, skeleton, soldier ? engine::Vec3{0.2f, 0.2f, 1} : engine::Vec3{1, 1, 1});
    auto* agent = go.AddComponent<engine::NavMeshAgent>();
    agent->setSpeed(speed);
    agent->setStoppingDistance(stop);
    if (soldier) {
      GameObject* bar = Child(go, "HealthBar", {0, 1.2f, 0});
      GameObject* fill = Child(*bar, "Fill");
      match_assets::DressHealthBar(*bar, *fill);
      agent->setEnabled(false);
      auto* s = go.AddComponent<BaseSoldier>();
      s->anim = anim;
      s->agent = agent;
      s->healthBar = &fill->transform();
    } else {
      auto* t = go.AddComponent<Tibber>();
      t->anim = anim;
      t->agent = agent;
      t->stoppingDistance = stop;
    }
  });
}

}  // namespace

namespace skill_assets {

void Register() {
  // Six default entries (empty names, cdTime 2) exist before any reading, so the last loop can
  // index all six. A file with four rows leaves skills 5 and 6 at the defaults; a seventh row is
  // ignored.
  std::vector<SkillData> skills(6);
  try {
    auto doc = engine::LoadDataAsset("data/skills");
    DataReader root("data/skills", doc);
    auto rows = root.Array("skills");
    for (size_t i = 0; i < rows.size() && i < skills.size(); ++i) {
      const DataReader& r = rows[i];
      // The lower bound is left open so that a zero or negative cdTime reaches the check below and
      // costs only that row its value, not the rest of the load.
      skills[i] = {r.StringOr("nameBullet", ""), r.StringOr("specialSkill", ""), r.StringOr("nameSoundAtk", ""),
                   r.IntOr("cdTime", 2, INT_MIN, 3600)};
      if (skills[i].cdTime <= 0) {
        engine::Log::Error("data/skills: skill {} has cdTime {}, using 2", i + 1, skills[i].cdTime);
        skills[i].cdTime = 2;
      }
    }
    for (const DataReader& o : root.Array("objects")) {
      std::string name = o.String("name");
      float after = o.FloatOr("despawnAfter", 0, 0, 3600);
      engine::Templates::Register(name, [name, after](GameObject& go) {
        auto* s = go.AddComponent<engine::SpriteRenderer>();
        s->sprite = name;
        s->sortingOrder = 21;
        // Zero, also the default, means no timer component is added.
        if (after > 0) go.AddComponent<DespawnObj>()->m_TimeDisable = after;
      });
    }
    RegisterAgentActor(root.Object("ally"), false);
    RegisterAgentActor(root.Object("soldier"), true);
  } catch (const engine::DataError& e) {
    // The skins still get their skill objects; they just have nothing to fire.
    engine::Log::Error("skill assets: {}", e.what());
  }
  // Rows count from 0 and prefabs from 1: Skill1 takes skills[0]. Each builder holds its own copy,
  // as the vector ends with this call.
  for (int n = 1; n <= 6; ++n) {
    SkillData d = skills[static_cast<size_t>(n - 1)];
    engine::Templates::Register(fmt::format("Assets/_Games/Prefabs/SpecialSkills/Skill{}.prefab", n),
                                [n, d](GameObject& go) {
                                  BaseSkill* s = AddSkill(go, n);
                                  s->nameBullet = d.nameBullet;
                                  s->specialSkill = d.specialSkill;
                                  s->nameSoundAtk = d.nameSoundAtk;
                                  s->cdTime = d.cdTime;
                                });
  }
}

}  // namespace skill_assets

/*
 * Shows what a pack or a gift code gave, in one panel whose layouts are built in advance. Packs
 * arrive as ready-made texts and gift codes as numbers; both entry points wrap their values in a
 * lambda and hand it to ShowLayouts. That switches the panel on, activates the layouts tagged with
 * the requested kind and lets each write the values into its own widgets, while the others are
 * switched off. The layouts are reused between showings, so some fills also reset visibility that
 * an earlier one changed.
 */
#include "meta/shop/ReceivePanel.h"

#include <array>
#include <utility>

#include "foundation/data/DataManager.h"
#include "foundation/framework/UIAnimation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/ShopData.h"

using namespace engine;
using TypePanel = GameEnum::TypePanel;

namespace {
// The null check lets the fills write their amounts without testing whether a layout was given
// that text.
void Set(ui::Text* t, const std::string& s) {
  if (t) t->setText(s);
}
std::string X(int n) { return "x" + std::to_string(n); }
}  // namespace

// The base versions do nothing, so a layout that overrides neither can still be shown and keeps
// its widgets as built.
void ReceiveBase::ChangeText(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) {}
void ReceiveBase::ChangeTextGiftCode(int, int, int, int, int, bool) {}

void ReceiveManyItem::ChangeText(const std::string&, const std::string& gem, const std::string& ticket,
                                 const std::string& booster, const std::string& energy) {
  Set(gemText, "x" + gem);
  Set(ticketText, "x" + ticket);
  Set(boosterText, "x" + booster);
  Set(energyText, "x" + energy);
}
void ReceiveManyItem::ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int, bool) {
  Set(gemText, X(gem));
  Set(ticketText, X(ticket));
  Set(boosterText, X(booster));
  Set(energyText, X(energy));
}

void ReceiveOneItem::ChangeText(const std::string& packName, const std::string& gem, const std::string&,
                                const std::string& booster, const std::string&) {
  // One amount stands for the whole pack: super_booster_pack shows its boosters, any other key its
  // gems. With gem "100" and booster "5" that pack reads x5, another one x100.
  const bool isBooster = packName == "super_booster_pack";
  // Index 1 is the booster picture, so both entries must exist before either is used; with a
  // shorter list only the amount changes.
  if (curSprite && spriteGift.size() > 1) curSprite->setSprite(spriteGift[isBooster ? 1 : 0]);
  Set(value, "x" + (isBooster ? booster : gem));
}
void ReceiveOneItem::ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int, bool) {
  // The order differs from the parameters because i also indexes spriteGift: gem, booster, ticket,
  // energy. The first positive amount wins, so gem 0, ticket 3, booster 0, energy 10 stops at i =
  // 2 with the ticket picture and x3.
  const std::array<int, 4> amounts = {gem, booster, ticket, energy};
  for (size_t i = 0; i < amounts.size(); ++i)
    if (amounts[i] > 0) {
      if (curSprite && i < spriteGift.size()) curSprite->setSprite(spriteGift[i]);
      Set(value, X(amounts[i]));
      return;
    }
}

// Keys are matched exactly, and two keys can share a skin: vip1pack and hacker_pack both give 1.
// The result is used as an index into the skin table.
int ReceiveSkin::SkinOfPack(const std::string& p) {
  if (p == "vip1pack" || p == "hacker_pack") return 1;
  if (p == "vip3pack" || p == "miner_pack") return 2;
  if (p == "ferrik_pack") return 3;
  if (p == "gorrak_pack") return 4;
  if (p == "vip2pack" || p == "zibbit_pack") return 5;
  return -1;
}

bool ReceiveSkin::SetPreview(int skinIndex) { return ShowSkinPicture(skin, skinIndex); }

void ReceiveSkin::ChangeText(const std::string& packName, const std::string& gem, const std::string& ticket,
                             const std::string& booster, const std::string& energy) {
  // A key without a skin gives -1 and leaves the picture untouched.
  if (const int s = SkinOfPack(packName); s >= 0) SetPreview(s);
  Set(gemText, "x" + gem);
  Set(ticketText, "x" + ticket);
  Set(boosterText, "x" + booster);
  Set(energyText, "x" + energy);
  // This call carries no ad flag, so the line that an earlier gift code may have turned on is
  // hidden again.
  if (removeAdsText) removeAdsText->gameObject()->SetActive(false);
}

void ReceiveSkin::ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds) {
  // A gift's skin panel shows that gift, not the last pack's.
  const bool hasSkin = skinId > 0 && SetPreview(skinId);
  // A skinId of 0 counts as no skin, and SetPreview is false for an index outside the table. In
  // both cases the picture is hidden, as it could still be the previous one.
  if (skin) skin->gameObject()->SetActive(hasSkin);
  Set(gemText, X(gem));
  Set(ticketText, X(ticket));
  Set(boosterText, X(booster));
  Set(energyText, X(energy));
  if (removeAdsText) removeAdsText->gameObject()->SetActive(isRemoveAds);
}

void ReceiveStarter::ChangeText(const std::string&, const std::string& gem, const std::string& ticket,
                                const std::string&, const std::string& energy) {
  // The booster amount is dropped because this layout has no text for it. The strings are paired
  // by address, which avoids copies and holds because the arguments outlive the loop.
  for (auto [t, s] : {std::pair{gemText, &gem}, std::pair{ticketText, &ticket}, std::pair{energyText, &energy}}) {
    Set(t, "x" + *s);
    // A gift code may have hidden this parent for a zero amount, so a pack has to switch it back
    // on.
    if (t && t->transform().parent()) t->transform().parent()->gameObject()->SetActive(true);
  }
}
void ReceiveStarter::ChangeTextGiftCode(int gem, int ticket, int, int energy, int, bool) {
  for (auto [t, n] : {std::pair{gemText, gem}, std::pair{ticketText, ticket}, std::pair{energyText, energy}}) {
    Set(t, X(n));
    // Hiding the parent rather than the text takes away everything beside the amount too; a ticket
    // count of 0 leaves no "x0" behind.
    if (t && t->transform().parent()) t->transform().parent()->gameObject()->SetActive(n > 0);
  }
}

void ReceivePanel::Awake() {
  // The listener tests a Ref instead of using a bare this, so a click that comes after the panel
  // is gone does nothing.
  Ref<ReceivePanel> self(this);
  if (claimButton) links_ += claimButton->onClick.AddListener([self] { if (self) self->Hide(); });
}

void ReceivePanel::Hide() { gameObject()->SetActive(false); }

void ReceivePanel::ShowReceivePanel(const std::string& packName, const std::string& gemText,
                                    const std::string& ticketText, const std::string& boosterText,
                                    const std::string& energyText, TypePanel typePanel) {
  // Capturing by reference is enough here, since ShowLayouts calls the lambda before it returns
  // and does not keep it.
  ShowLayouts(typePanel, [&](ReceiveBase& r) { r.ChangeText(packName, gemText, ticketText, boosterText, energyText); });
}

void ReceivePanel::ShowGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds,
                                TypePanel typePanel) {
  ShowLayouts(typePanel, [&](ReceiveBase& r) { r.ChangeTextGiftCode(gem, ticket, booster, energy, skinId, isRemoveAds); });
}

void ReceivePanel::ShowLayouts(TypePanel typePanel, const std::function<void(ReceiveBase&)>& fill) {
  gameObject()->SetActive(true);
  UIAnimation::ScaleChildsAnim(transform(), 0);
  for (ReceiveBase* r : receives) {
    // Each layout is set on or off at every showing, so the last one cannot stay beside the new
    // one. A kind that no layout carries leaves only the title and the claim button.
    r->gameObject()->SetActive(r->typePanel == typePanel);
    if (r->typePanel == typePanel) fill(*r);
  }
}

ReceivePanel* ReceivePanel::Build(GameObject* parent) {
  using popup_kit::Label;
  GameObject* root = ui::CreateImage("receivePanel", parent, {0, 0}, "", {0, 0, 0, 0.7f})->gameObject();
  root->GetComponent<ui::RectTransform>()->Stretch();
  auto* panel = root->AddComponent<ReceivePanel>();
  GameObject* box = popup_kit::Box(root, "Box", {0, 0}, {860, 760}, {0.2f, 0.22f, 0.32f, 1});
  Label(box, "Title", "You got", {0, 300}, 56);
  // Makes an icon with an amount beside it and returns only the text, which the layouts fill
  // later. The icon is no raycast target, so it takes no clicks.
  auto row = [](GameObject* parent, const std::string& name, const std::string& icon, float y) {
    GameObject* r = ui::CreateRect(name + "Row", parent, {700, 80});
    popup_kit::Place(r, {0, y});
    ui::Image* img = ui::CreateImage("icon", r, {70, 70}, icon);
    img->raycastTarget = false;
    popup_kit::Place(img->gameObject(), {-200, 0});
    return Label(r, name, "", {60, 0}, 44, {300, 70});
  };
  {
    GameObject* g = ui::CreateRect("ManyItem", box, {800, 500});
    auto* m = g->AddComponent<ReceiveManyItem>();
    m->typePanel = TypePanel::MANYGIFT;
    m->gemText = row(g, "gemText", "icon_gem", 150);
    m->ticketText = row(g, "ticketText", "icon_ticket", 50);
    m->boosterText = row(g, "boosterText", "icon_booster", -50);
    m->energyText = row(g, "energyText", "icon_energy", -150);
    // ShowLayouts reaches only what is listed in receives; a layout left out would never be filled
    // or switched off.
    panel->receives.push_back(m);
  }
  {
    GameObject* g = ui::CreateRect("OneItem", box, {800, 500});
    auto* o = g->AddComponent<ReceiveOneItem>();
    o->typePanel = TypePanel::ONEGIFT;
    // Must stay in the order of the amounts array in ReceiveOneItem::ChangeTextGiftCode, which
    // uses the same index for both.
    o->spriteGift = {"icon_gem", "icon_booster", "icon_ticket", "icon_energy"};
    o->curSprite = ui::CreateImage("curSprite", g, {200, 200}, "icon_gem");
    o->curSprite->raycastTarget = false;
    popup_kit::Place(o->curSprite->gameObject(), {0, 60});
    o->value = Label(g, "value", "", {0, -120}, 60);
    panel->receives.push_back(o);
  }
  {
    GameObject* g = ui::CreateRect("Skin", box, {800, 500});
    auto* s = g->AddComponent<ReceiveSkin>();
    s->typePanel = TypePanel::SKIN;
    s->skin = ui::CreateImage("skin", g, {220, 220}, "char_main");
    s->skin->raycastTarget = false;
    popup_kit::Place(s->skin->gameObject(), {-220, 60});
    s->gemText = Label(g, "gemText", "", {160, 170}, 40, {300, 60});
    s->ticketText = Label(g, "ticketText", "", {160, 100}, 40, {300, 60});
    s->boosterText = Label(g, "boosterText", "", {160, 30}, 40, {300, 60});
    s->energyText = Label(g, "energyText", "", {160, -40}, 40, {300, 60});
    s->removeAdsText = Label(g, "removeAdsText", "No more ads", {0, -170}, 40);
    panel->receives.push_back(s);
  }
  {
    GameObject* g = ui::CreateRect("Starter", box, {800, 500});
    auto* s = g->AddComponent<ReceiveStarter>();
    s->typePanel = TypePanel::STARTER;
    s->gemText = row(g, "gemText", "icon_gem", 120);
    s->ticketText = row(g, "ticketText", "icon_ticket", 0);
    s->energyText = row(g, "energyText", "icon_energy", -120);
    panel->receives.push_back(s);
  }
  panel->claimButton = popup_kit::Button(box, "claimButton", "Claim", {0, -300});
  root->SetActive(false);
  return panel;
}

#pragma once
// Recording menu and shop hooks for the meta tests, which run without the menu above
// them: they note what the popups ask of the menu and do nothing more.
#include <string>
#include <vector>

namespace meta_hooks_spy {
struct HooksRecord {
  std::vector<int> fx;  // the top bar's effects played, in order
  int menuTutorials = 0;
  int rewardClaims = 0;
  std::vector<std::string> notices;
};
HooksRecord& Record();
// Back to an empty record.
void Reset();
// Makes the recording hooks the menu's and the shop's.
void Install();
}  // namespace meta_hooks_spy

#pragma once

class Utilities {
 public:
  // True on the first start of a calendar day (local date), which it then records. A
  // device date set back to before the recorded day is not a new day and keeps it.
  static bool CheckNewDay();
};

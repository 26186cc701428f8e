#pragma once
// A level table broken one field at a time: each case sets one field of one row of a sound
// table and names the fault the validator must report for that row (none: the row stays sound).
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/content_test_util.hpp"

namespace rules {

struct RowCase {
  int row;
  const char* field;
  std::string value;
  const char* fault;  // nullptr: the row stays sound
};

inline void expect_row_faults(const nlohmann::json& good, const std::vector<RowCase>& cases,
                              const std::function<std::vector<std::string>(const nlohmann::json&)>& check) {
  for (const RowCase& c : cases) {
    nlohmann::json rows = good;
    rows[c.row - 1][c.field] = c.value;
    auto faults = check(rows);
    std::string want = "row " + std::to_string(c.row) + ": ";
    if (!c.fault) EXPECT_TRUE(faults.empty()) << c.value << "\n" << joined(faults);
    else EXPECT_TRUE(has_fault(faults, want + c.fault)) << c.value << "\n" << joined(faults);
  }
}

}  // namespace rules

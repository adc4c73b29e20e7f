#pragma once
// Names the tests of a table of cases after the cases: each case is a struct whose `name` is a
// valid test name, unique in its table. Pass kvx_CTestCaseName() as the last argument of
// INSTANTIATE_TEST_SUITE_P.
#include <gtest/gtest.h>

#include <string>

struct kvx_CTestCaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

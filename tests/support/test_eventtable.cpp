/*
 * Checks the first two entries of a static event table field by field; the table must have at
 * least two, since both are read unconditionally.
 */
#include "support/test_eventtable.h"

#include <gtest/gtest.h>

void kvx_TestExpectOneCatchAllBinding(const wxEventTable& table, wxEventType type) {
  const wxEventTableEntry& binding = table.entries[0];
  EXPECT_EQ(binding.m_eventType, type);
  EXPECT_EQ(binding.m_id, wxID_ANY);
  EXPECT_EQ(binding.m_lastId, wxID_ANY);
  EXPECT_NE(binding.m_fn, nullptr);
  EXPECT_EQ(binding.m_callbackUserData, nullptr);
  // The toolkit stops searching a table at wxEVT_NULL, so finding it here shows that the first
  // binding is the only one.
  const wxEventTableEntry& closing = table.entries[1];
  EXPECT_EQ(closing.m_eventType, wxEVT_NULL);
  EXPECT_EQ(closing.m_id, 0);
  EXPECT_EQ(closing.m_lastId, 0);
  EXPECT_EQ(closing.m_fn, nullptr);
}

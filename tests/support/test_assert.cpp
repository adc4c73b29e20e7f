/*
 * Reports a toolkit assertion through GoogleTest; the utf8_str() buffers are temporaries that last
 * until the reporting statement ends.
 */
#include "support/test_assert.h"

#include <gtest/gtest.h>

void kvx_TestAssertHandler(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wxWidgets assertion \"" << cond.utf8_str().data() << "\" failed in "
      << func.utf8_str().data() << "(): " << msg.utf8_str().data();
}

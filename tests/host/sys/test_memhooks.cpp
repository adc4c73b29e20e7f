// Every block the libraries' classes and wrappers allocate comes back through the free hook of
// its own kind, also when the toolkit deletes the object; the sanitizer build reports any
// block freed by the wrong function (alloc_dealloc_mismatch). A failing hook means
// std::bad_alloc, never a null object.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <new>

#include "support/alloc_hooks.h"
#include "support/test_pump.h"
#include "sys/sys_mem.h"
#include "util/cont/util_array.h"

namespace {
// A library class as the product declares them: one toolkit base, the hooked allocation.
class kvx_CTestHookedMenu : public wxMenu {
  KVX_SYS_HOOKED_ALLOC
};

struct KindCounts {
  long news, deletes, newArrays, deleteArrays;
};
bool operator==(const KindCounts& a, const KindCounts& b) {
  return a.news == b.news && a.deletes == b.deletes && a.newArrays == b.newArrays &&
         a.deleteArrays == b.deleteArrays;
}
void PrintTo(const KindCounts& c, std::ostream* out) {
  *out << "new " << c.news << "/delete " << c.deletes << ", new[] " << c.newArrays << "/delete[] "
       << c.deleteArrays;
}
KindCounts CountsOf(const kvx_CTestAllocHooks& hooks) {
  return {hooks.GetNewCount(), hooks.GetDeleteCount(), hooks.GetNewArrayCount(),
          hooks.GetDeleteArrayCount()};
}

void ExpectAllBackCleanly(const kvx_CTestAllocHooks& hooks) {
  EXPECT_EQ(hooks.GetLiveCount(), 0u);
  EXPECT_EQ(hooks.GetMismatchCount(), 0);
  EXPECT_EQ(hooks.GetForeignFreeCount(), 0);
}
}  // namespace

TEST(MemHooks, LibraryClassThatAToolAllocatesAndTheToolkitDeletes) {
  kvx_CTestAllocHooks hooks;
  {
    wxMenu parent;
    parent.AppendSubMenu(new kvx_CTestHookedMenu, "Library menu");
  }  // ~wxMenu, inside the toolkit, deletes the sub-menu
  EXPECT_EQ(CountsOf(hooks), (KindCounts{1, 1, 0, 0}));
  ExpectAllBackCleanly(hooks);
}

TEST(MemHooks, ArrayFormsOfAHookedClassUseTheArrayHooks) {
  kvx_CTestAllocHooks hooks;
  delete[] new kvx_CTestHookedMenu[3];
  EXPECT_EQ(CountsOf(hooks), (KindCounts{0, 0, 1, 1}));
  ExpectAllBackCleanly(hooks);
}

TEST(MemHooks, WrappedSubMenuThatTheToolkitDeletes) {
  kvx_CTestAllocHooks hooks;
  {
    wxMenu menu;
    menu.AppendSubMenu(new kvx_CSysHooked<wxMenu>(), "More");
  }
  EXPECT_EQ(CountsOf(hooks), (KindCounts{1, 1, 0, 0}));
  ExpectAllBackCleanly(hooks);
}

TEST(MemHooks, WrappedWindowAndSizersThatTheToolkitDeletes) {
  kvx_CTestAllocHooks hooks;
  wxFrame* frame = new kvx_CSysHooked<wxFrame>(nullptr, wxID_ANY, "sizers");
  wxBoxSizer* outer = new kvx_CSysHooked<wxBoxSizer>(wxVERTICAL);
  outer->Add(new kvx_CSysHooked<wxBoxSizer>(wxHORIZONTAL));
  frame->SetSizer(outer);
  frame->Destroy();  // deleted at idle time, with its sizers
  EXPECT_TRUE(kvx_TestPumpUntil([&] { return hooks.GetLiveCount() == 0; }));
  EXPECT_EQ(CountsOf(hooks), (KindCounts{3, 3, 0, 0}));
  ExpectAllBackCleanly(hooks);
}

TEST(MemHooks, ArrayBlocksGoThroughTheArrayHooks) {
  kvx_CTestAllocHooks hooks;
  {
    kvx_CUtilArray<int> numbers;
    for (int i = 0; i < 20; ++i) numbers.Append(i);  // capacities 1, 2, 4, 8, 16, 32
  }
  EXPECT_EQ(CountsOf(hooks), (KindCounts{0, 0, 6, 6}));
  // The array object itself, on the heap, is a single block.
  delete new kvx_CUtilArray<int>();
  EXPECT_EQ(CountsOf(hooks), (KindCounts{1, 1, 6, 6}));
  ExpectAllBackCleanly(hooks);
}

TEST(MemHooks, FailingHookThrowsBadAllocToEveryCaller) {
  kvx_CTestAllocHooks hooks;
  kvx_CUtilArray<int> numbers;
  numbers.Append(7);
  struct Case {
    const char* what;
    void (*allocate)(kvx_CUtilArray<int>& numbers);
  };
  const Case cases[] = {
      {"kvx_SysAlloc", [](kvx_CUtilArray<int>&) { kvx_SysFree(kvx_SysAlloc(16)); }},
      {"kvx_SysAllocArray", [](kvx_CUtilArray<int>&) { kvx_SysFreeArray(kvx_SysAllocArray(16)); }},
      {"hooked class", [](kvx_CUtilArray<int>&) { delete new kvx_CTestHookedMenu; }},
      {"hooked class array", [](kvx_CUtilArray<int>&) { delete[] new kvx_CTestHookedMenu[2]; }},
      {"wrapper", [](kvx_CUtilArray<int>&) { delete new kvx_CSysHooked<wxMenu>(); }},
      {"array growth", [](kvx_CUtilArray<int>& array) { array.Append(8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hooks.FailAt(1);
    EXPECT_THROW(c.allocate(numbers), std::bad_alloc);
    EXPECT_TRUE(hooks.HasFailed());
    EXPECT_EQ(hooks.GetLiveCount(), 1u);  // only the array's block from before
  }
  EXPECT_EQ(numbers.GetCount(), 1);
  EXPECT_EQ(numbers.GetAt(0), 7);
}

#include "support/test_popup.h"

#include <dlfcn.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The GTK development headers are not needed for these few calls: they are taken from the
// GTK library that the toolkit has already loaded. They run inside GTK's callbacks, where no
// exception may pass, so a missing one ends the run with a clear word.
template <class Function>
Function GtkFunction(const char* name) {
  void* found = dlsym(RTLD_DEFAULT, name);
  if (!found) {
    std::fprintf(stderr, "FATAL: GTK function %s not found\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

// How many Down keys take a freshly opened popup to the item: GTK's keyboard navigation skips
// separators and disabled items. 0 when the menu has no such item.
int DownsTo(wxMenu* menu, int id) {
  int downs = 0;
  for (const wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator() || !item->IsEnabled()) continue;
    ++downs;
    if (item->GetId() == id) return downs;
  }
  return 0;
}
}  // namespace

bool kvx_TestIsMenuShown(wxMenu* menu) {
  static const auto isMapped = GtkFunction<int (*)(void*)>("gtk_widget_get_mapped");
  return isMapped(menu->m_menu) != 0;
}

void kvx_TestCloseMenu(wxMenu* menu) {
  static const auto deactivate = GtkFunction<void (*)(void*)>("gtk_menu_shell_deactivate");
  deactivate(menu->m_menu);
}

void kvx_TestActivateMenuItem(wxMenu* menu, int id) {
  static const auto activate =
      GtkFunction<void (*)(void*, void*, int)>("gtk_menu_shell_activate_item");
  wxMenu* owner = nullptr;
  wxMenuItem* item = menu->FindItem(id, &owner);
  if (!item) {
    ADD_FAILURE() << "no menu item with id " << id;
    return;
  }
  activate(owner->m_menu, item->GetMenuItem(), 1);  // 1: close the popup, as a click does
}

kvx_CTestPopupDriver::kvx_CTestPopupDriver(wxMenu* menu, Way way, int id, long timeoutMs)
    : menu(menu), way(way), id(id), timeoutMs(timeoutMs) {
  Start(20);
}

kvx_CTestPopupDriver::~kvx_CTestPopupDriver() {
  Stop();
}

void kvx_CTestPopupDriver::Notify() {
  const bool shown = kvx_TestIsMenuShown(menu);
  if (shown && !acted) {
    acted = true;
    Act();
  } else if (shown && watch.Time() > timeoutMs) {
    forcedClosed = true;
    kvx_TestCloseMenu(menu);
  }
}

void kvx_CTestPopupDriver::Act() {
  switch (way) {
    case Way::SendEvent:
      menu->SendEvent(id);
      kvx_TestCloseMenu(menu);
      break;
    case Way::GtkActivate:
      kvx_TestActivateMenuItem(menu, id);
      break;
    case Way::Keyboard: {
      const int downs = DownsTo(menu, id);
      if (downs == 0) {
        ADD_FAILURE() << "no selectable menu item with id " << id;
        kvx_TestCloseMenu(menu);
        break;
      }
      wxUIActionSimulator keys;
      for (int i = 0; i < downs; ++i) keys.Char(WXK_DOWN);
      keys.Char(WXK_RETURN);
      break;
    }
    case Way::Dismiss:
      kvx_TestCloseMenu(menu);
      break;
  }
}

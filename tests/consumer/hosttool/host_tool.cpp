// A tool whose frame is laid out by wxAUI, with the library's chunk text control as its centre
// pane: it edits a chunk through the control and checks what comes back. Exits 0 when every
// check holds, 1 on a failed check, 2 when the toolkit does not start.
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/util/gui_util_ryxtextctrl.h"
#include "gui/util/gui_util_version.h"
#include "util/ryx/util_ryxchunk.h"

namespace {
int failures = 0;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "host tool: FAILED: %s\n", what);
  ++failures;
}

void RunChecks() {
  kvx_CGuiInterfEnvStd env;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host tool");
  {
    wxAuiManager aui(frame);
    auto* text = new kvx_CGuiUtilRyxTextCtrl(frame, &env);
    aui.AddPane(text, wxAuiPaneInfo().Name("chunk").CenterPane());
    aui.Update();
    Check(aui.GetPane("chunk").window == text, "the chunk text control is the AUI centre pane");

    text->ChangeValue("material {\n  shader = \"lit\";\n}\n");
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = text->StoreSilent();
    Check(chunk.Get() != nullptr, "the control reads its text as a chunk");
    text->ChangeValue("");
    text->Load(chunk.Get());
    Check(text->GetValue() == "material {\n  shader = \"lit\";\n}\n",
          "the chunk loaded back gives the same text");
    aui.UnInit();
  }
  frame->Destroy();

  Check(std::strcmp(KORVEX_GUI_UTIL_VERSION_STRING, TOOL_PACKAGE_VERSION) == 0,
        "the version header names the version of the package found");
}
}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);  // wxEntryCleanup deletes it
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "FATAL: the toolkit did not start\n");
    return 2;
  }
  RunChecks();
  wxEntryCleanup();
  std::printf("host tool: %s\n", failures == 0 ? "all checks passed" : "checks failed");
  return failures == 0 ? 0 : 1;
}

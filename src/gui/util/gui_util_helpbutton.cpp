#include "gui/util/gui_util_helpbutton.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace {
// The toolkit asserts on a bitmap made from an invalid image; such an image gives no face.
wxBitmap BitmapOfImage(const wxImage& image) {
  return image.IsOk() ? wxBitmap(image, -1) : wxNullBitmap;
}
}  // namespace

kvx_CGuiUtilHelpButton::kvx_CGuiUtilHelpButton(wxWindow* parent, kvx_CGuiInterfEnv* env,
                                               const kvx_CUtilStr& helpContext,
                                               const kvx_CUtilStr& helpTopic) {
  wxImage image;
  env->GetHelpImage(image);
  Create(parent, wxID_ANY, BitmapOfImage(image), wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
         wxDefaultValidator, wxButtonNameStr);
  if (helpTopic.IsEmpty()) {
    Show(false);
  } else {
    env->AnnounceHelp(helpContext, helpTopic);
  }
  this->env.EyeSet(env);
  this->helpContext = helpContext;
  this->helpTopic = helpTopic;
}

// Members go in reverse order: the topic, the context, then the eye leaves the environment.
kvx_CGuiUtilHelpButton::~kvx_CGuiUtilHelpButton() = default;

void kvx_CGuiUtilHelpButton::OnButton(wxCommandEvent&) {
  if (env) env->ShowHelp(helpContext, helpTopic);
}

// clang-format off
wxBEGIN_EVENT_TABLE(kvx_CGuiUtilHelpButton, wxBitmapButton)
  EVT_BUTTON(wxID_ANY, kvx_CGuiUtilHelpButton::OnButton)
wxEND_EVENT_TABLE()

// GoogleTest main of the GUI tests, with a bare application class (support/test_main.h). A test
// program that defines a main of its own does not link this one.
#include <wx/app.h>

#include "support/test_main.h"

namespace {
class kvx_CTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  return kvx_TestMain(argc, argv, new kvx_CTestApp);
}

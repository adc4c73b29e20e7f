// GoogleTest main of the chunk editor's tests: the GUI test main of tests/support, with the
// editor's own application class in place of a bare one, so that its catch around every event
// handler is the one the tests meet.
#include "chunkedit_app.h"
#include "support/test_main.h"

namespace {
class kvx_CChunkEditTestApp : public kvx_CChunkEditApp {
 public:
  // No window: each test makes its own.
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  return kvx_TestMain(argc, argv, new kvx_CChunkEditTestApp);
}

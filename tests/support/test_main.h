#pragma once
// The GUI test main, for a test program that brings its own application class. It starts the
// toolkit once, on the display that run_headless.sh provides, turns toolkit assertions into test
// failures and answers stray modal dialogs, so that no test can hang on a box nobody sees; then
// it runs every test and shuts the toolkit down.
class wxApp;

// Call from main with main's arguments; app is the application object, made with new (the
// toolkit deletes it). Its OnInit runs before the tests and must make no window of its own nor
// parse the command line: the arguments left after GoogleTest's are not its own. Gives main's
// exit code: GoogleTest's result, or 2 when the toolkit does not start.
int kvx_TestMain(int argc, char** argv, wxApp* app);

// The windows of this module register themselves with the main window's dispatch table.
namespace finance {
int moduleVersion() { return 1; }
} // namespace finance

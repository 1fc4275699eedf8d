// The windows of this module register themselves with the main window's dispatch table.
namespace production {
int moduleVersion() { return 1; }
} // namespace production

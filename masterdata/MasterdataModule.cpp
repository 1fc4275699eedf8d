// The windows of this module register themselves with the main window's dispatch table.
namespace masterdata {
int moduleVersion() { return 1; }
} // namespace masterdata

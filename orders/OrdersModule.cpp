// The windows of this module register themselves with the main window's dispatch table.
namespace orders {
int moduleVersion() { return 1; }
} // namespace orders

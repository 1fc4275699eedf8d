// The windows of this module register themselves with the main window's dispatch table.
namespace admin {
int moduleVersion() { return 1; }
} // namespace admin

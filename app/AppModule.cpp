// Wiring of the modules into the main window lives in this library.
namespace app {
int moduleVersion() { return 1; }
} // namespace app

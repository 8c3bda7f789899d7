// Keeps the Qt backend library non-empty until the backend lands.
namespace qtui { int placeholder() { return 0; } }

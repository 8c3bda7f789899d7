// Keeps the simulator library non-empty until the simulator lands.
namespace sim { int placeholder() { return 0; } }

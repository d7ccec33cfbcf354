#pragma once

namespace drift {

// When a reset runs among the others: the world first (its objects may hold
// what later resets clear), then what holds objects, then the plain services,
// then what listens to those services again.
enum class ResetOrder { World = 0, Objects = 1, Services = 2, Listeners = 3 };

// One process reset for tests. Every process-wide service registers its own reset
// once, from its own source file, and test fixtures call Run() before and after
// each test instead of listing resets by hand. Resets run by ResetOrder, then in
// the order they were registered. The clock is not among them: a test's
// FakeClock installs and removes itself.
class ProcessReset {
public:
    // Registers `reset` (a second registration of the same function is ignored).
    // Answers true, so a source file can register at load time:
    //   const bool registered = ProcessReset::Add(ResetOrder::Services, &Thing::Reset);
    static bool Add(ResetOrder order, void (*reset)());
    // Every registered reset, in order.
    static void Run();
};

} // namespace drift

#pragma once
// Who runs a sound player's waiting routines: the sound manager hosts them in its own frame loop.

#include "platform/core/Routine.h"

class IWaiterControl {
  public:
    /// Starts ROUTINE (it runs at once up to its first wait); returns its handle, 0 if it ended at once.
    virtual engine::RoutineId StartWaiter(engine::Routine routine) = 0;
    /// Stops the routine of HANDLE; an ended or unknown one is ignored.
    virtual void StopWaiter(engine::RoutineId handle) = 0;

  protected:
    ~IWaiterControl() = default;
};

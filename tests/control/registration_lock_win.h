// Tests that register the movie control for the user, or create it through that
// registration, hold this lock: test programs run side by side, and the
// registration is one per user.
#pragma once

#include "framework/handle_win.h"

class RegistrationLock {
public:
    RegistrationLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Zelph movie control registration tests"))
    {
        if (mutex_)
            WaitForSingleObject(mutex_.Get(), 60000);
    }
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;
    ~RegistrationLock()
    {
        if (mutex_)
            ReleaseMutex(mutex_.Get());
    }

private:
    KernelHandle mutex_;
};

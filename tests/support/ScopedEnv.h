#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// Sets (or, for a null value, removes) an environment variable and restores it as the test found
// it: a whole test binary shares one environment, so a variable a test points at its own temporary
// folder must not outlive the test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : ScopedEnv(name)
    {
        Set(value);
    }
    // Leaves the variable as it is for now and restores it at the end.
    explicit ScopedEnv(const char* name)
        : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
    }
    ~ScopedEnv()
    {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A new value for the same variable; the destructor still restores the first one.
    void Set(const char* value)
    {
        if (value) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace testing_support

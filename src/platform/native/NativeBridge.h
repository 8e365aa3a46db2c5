#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

/// Calls a static operation of a native class by class name, as the game reaches its platform
/// plug-ins. On desktop the classes are registered in code (ToastPlugin); a call to a class or
/// operation nobody serves is logged and does nothing.
class NativeBridge {
public:
    using StaticOperation = std::function<void(const std::vector<Value>&)>;

    /// Serves `operation` of `className` from now on (replacing an earlier one of that name).
    static void Register(const std::string& className, const std::string& operation, StaticOperation fn);
    /// Forgets every operation of the class.
    static void Unregister(const std::string& className);
    static bool Has(const std::string& className, const std::string& operation);

    /// Runs the operation with these arguments; false (and a log line) if nobody serves it.
    static bool CallStaticList(const std::string& className, const std::string& operation,
                               const std::vector<Value>& args);
    template <class... A>
    static bool CallStatic(const std::string& className, const std::string& operation, A&&... args) {
        return CallStaticList(className, operation, std::vector<Value>{Value(std::forward<A>(args))...});
    }
};

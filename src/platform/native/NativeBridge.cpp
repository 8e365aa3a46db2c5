/*
 * Keeps callables in a table from class name to operation name, which Register fills and
 * CallStaticList searches and runs.
 */
#include "platform/native/NativeBridge.h"

#include <map>

#include "platform/core/Log.h"

namespace {
std::map<std::string, std::map<std::string, NativeBridge::StaticOperation>>& Classes() {
    // Built on first use, so registering works even during the start-up of other static objects.
    static std::map<std::string, std::map<std::string, NativeBridge::StaticOperation>> classes;
    return classes;
}
}

void NativeBridge::Register(const std::string& className, const std::string& operation, StaticOperation fn) {
    Classes()[className][operation] = std::move(fn);
}

void NativeBridge::Unregister(const std::string& className) { Classes().erase(className); }

bool NativeBridge::Has(const std::string& className, const std::string& operation) {
    auto it = Classes().find(className);
    // Uses find rather than [], so asking about an unknown class does not add an empty one.
    return it != Classes().end() && it->second.count(operation) > 0;
}

bool NativeBridge::CallStaticList(const std::string& className, const std::string& operation,
                                  const std::vector<Value>& args) {
    auto cls = Classes().find(className);
    if (cls == Classes().end()) {
        Debug::Log("NativeBridge: no native class " + className);
        return false;
    }
    auto op = cls->second.find(operation);
    if (op == cls->second.end()) {
        Debug::Log("NativeBridge: " + className + " has no static operation " + operation);
        return false;
    }
    // Copied: the operation may register or unregister classes while it runs.
    StaticOperation fn = op->second;
    fn(args);
    // True says that the operation was found and run, not that it accepted its arguments.
    return true;
}

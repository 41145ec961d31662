#pragma once

#include <string>

namespace Orv::DataFile {

class ArgumentStore;
class Loader;
struct Statement;

// The handler a loader runs for one keyword and argument signature. Owned
// by the loader that registered it; holds no resources.
class LoaderAction {
public:
    virtual ~LoaderAction() = default;

    // Runs on a parsed statement: converts its arguments and acts.
    virtual void execute(Loader &loader, const Statement &st) const = 0;
    // Runs on the arguments of one binary statement loaded directly, read
    // in place from their typed slots.
    virtual void execute(Loader &loader, const ArgumentStore &args) const = 0;
    // One letter per parameter; "x*" for a single sequence parameter.
    virtual std::string get_signature() const = 0;
};

} // namespace Orv::DataFile

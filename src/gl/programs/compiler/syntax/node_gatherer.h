#pragma once
// Gathers every node of class T in a stage, in visiting order (the
// compiler gathers its Import statements this way).

#include "gl/programs/compiler/syntax/visitor.h"

#include <vector>

namespace Orv::GL {

template<class T>
class ProgramCompiler::NodeGatherer: public Visitor {
public:
    using Visitor::visit;

    void visit(T &node) override
    {
        nodes.push_back(&node);
        Visitor::visit(node);
    }

    const std::vector<T *> &get_result() const { return nodes; }

private:
    std::vector<T *> nodes;
};

} // namespace Orv::GL

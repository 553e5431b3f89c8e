#pragma once
// The object a context lives on, bound in every context under the key ContextView.

#include "platform/inject/ViewNode.h"

namespace kolvar::inject {

class ContextView {
public:
    explicit ContextView(INode& node) : node_(node) {}
    INode& Node() const { return node_; }

private:
    INode& node_;
};

}  // namespace kolvar::inject

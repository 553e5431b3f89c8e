#pragma once
// Registers the framework's views with the layout registry, so their layouts can name them.

namespace kolvar::framework {

void RegisterFrameworkComponents();

}  // namespace kolvar::framework

#pragma once
// The table's view components and widgets, by the names their layouts use.

namespace kolvar::table {

void RegisterTableComponents();

}  // namespace kolvar::table

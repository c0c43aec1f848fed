// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace toolkit {

// The order in which the Tab key visits a form's controls, as indices into `tab_orders`: the
// controls with a tab order (0 or more) by it, equal ones in the order they were built. A
// backend gives -1 for a control that cannot take the focus, whatever its layout says.
inline std::vector<std::size_t> tab_chain(std::span<const int> tab_orders) {
    std::vector<std::size_t> chain;
    for (std::size_t i = 0; i < tab_orders.size(); ++i)
        if (tab_orders[i] >= 0) chain.push_back(i);
    std::stable_sort(chain.begin(), chain.end(),
                     [&](std::size_t a, std::size_t b) { return tab_orders[a] < tab_orders[b]; });
    return chain;
}

}  // namespace toolkit

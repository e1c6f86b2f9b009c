// testsupport::rows: a 4x4 matrix written row by row, as matrices are printed (glm stores
// columns).
#pragma once

#include <initializer_list>

#include <glm/mat4x4.hpp>

namespace testsupport {

inline glm::mat4 rows(std::initializer_list<float> v) {
    glm::mat4 m;
    auto it = v.begin();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c][r] = *it++;
    return m;
}

}  // namespace testsupport

#include "app/view/render/ShadowProxy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <unordered_map>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace view {

ShadowProxyMesh ShadowProxy::Build(std::span<const glm::vec3> positions, std::span<const uint32_t> indices,
                                   int cells) {
  ShadowProxyMesh original{{positions.begin(), positions.end()}, {indices.begin(), indices.end()}};
  if (positions.empty() || indices.size() < 3) return original;
  glm::vec3 lo = positions[0], hi = positions[0];
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec3 extent = hi - lo;
  const float longest = std::max({extent.x, extent.y, extent.z});
  if (longest <= 0.0f) return original;
  // Thin sides keep a few cells of their own, or a flat part (a torus's tube) would collapse.
  glm::vec3 cell(longest / float(std::max(cells, 1)));
  for (int axis = 0; axis < 3; ++axis) {
    if (extent[axis] > 0.0f) cell[axis] = std::min(cell[axis], extent[axis] / 4.0f);
  }
  const glm::ivec3 dims = glm::max(glm::ivec3(glm::ceil(extent / cell)), glm::ivec3(1));

  // Each occupied cell becomes one vertex at the mean of the vertices in it.
  std::unordered_map<int64_t, uint32_t> cellVertex;
  std::vector<glm::vec3> sums;
  std::vector<int> counts;
  std::vector<uint32_t> remap(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::ivec3 c = glm::clamp(glm::ivec3((positions[i] - lo) / cell), glm::ivec3(0), dims - 1);
    const int64_t key = (int64_t(c.x) * dims.y + c.y) * dims.z + c.z;
    auto [it, fresh] = cellVertex.emplace(key, uint32_t(sums.size()));
    if (fresh) {
      sums.push_back(glm::vec3(0.0f));
      counts.push_back(0);
    }
    sums[it->second] += positions[i];
    ++counts[it->second];
    remap[i] = it->second;
  }
  // Means pull every convex outline inwards; stretch the proxy back over the original bounds so
  // the shadow keeps its size.
  ShadowProxyMesh proxy;
  proxy.positions.resize(sums.size());
  glm::vec3 plo(std::numeric_limits<float>::max()), phi(-std::numeric_limits<float>::max());
  for (size_t i = 0; i < sums.size(); ++i) {
    proxy.positions[i] = sums[i] / float(counts[i]);
    plo = glm::min(plo, proxy.positions[i]);
    phi = glm::max(phi, proxy.positions[i]);
  }
  for (glm::vec3& p : proxy.positions) {
    for (int axis = 0; axis < 3; ++axis) {
      const float span = phi[axis] - plo[axis];
      if (span > 0.0f) p[axis] = lo[axis] + (p[axis] - plo[axis]) * (extent[axis] / span);
    }
  }

  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = remap[indices[t]], b = remap[indices[t + 1]], c = remap[indices[t + 2]];
    if (a == b || b == c || a == c) continue;
    // Same triangle, same winding, any starting corner: keep one.
    const uint32_t m = std::min({a, b, c});
    const auto key = m == a ? std::make_tuple(a, b, c) : m == b ? std::make_tuple(b, c, a) : std::make_tuple(c, a, b);
    if (!seen.insert(key).second) continue;
    proxy.indices.insert(proxy.indices.end(), {a, b, c});
  }
  if (proxy.indices.size() * 3 > indices.size() * 2 || proxy.indices.size() < 12) return original;
  return proxy;
}

}  // namespace view

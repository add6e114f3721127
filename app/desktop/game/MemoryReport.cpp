/*
 * Adds up where the process's memory sits and prints it as lines starting with "memory:". Step
 * stores a resident reading under a name, and Print turns those readings into differences and sets
 * them beside sizes asked of the renderer, window, content tables, malloc and kernel. Bullet's
 * share comes from one counter kept by two allocation hooks, which must be in place before Bullet
 * takes its first block. The figures overlap, since a physics block is counted by the hooks and
 * again in malloc's total, so they do not sum to the resident size.
 */
#include "app/desktop/game/MemoryReport.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <LinearMath/btAlignedAllocator.h>

#include "app/desktop/window/Window.h"
#include "app/view/render/GlyphAtlas.h"
#include "app/view/render/Renderer.h"
#include "app/view/render/ShadowPass.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "content/sounds/GameSounds.h"

namespace desktop {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Bytes Bullet holds now. Atomic, so hooks running on different threads would not lose an update.
std::atomic<long long> physicsBytes{0};

// Bullet frees with no size, so the block's own usable size is what is counted, both ways.
void* CountedAlloc(size_t size) {
  void* p = std::malloc(size);
  // The usable size can exceed the request, for example 104 bytes for 100, but the free takes off
  // the same amount. A failed allocation counts nothing and hands null on.
  if (p) physicsBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}

void CountedFree(void* p) {
  if (!p) return;
  // Has to come before the free, because the size of a freed block may not be asked for.
  physicsBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second field is resident pages: 25600 pages of 4096 bytes make 100 MiB. Unless both
    // fields parse the result is 0, as when the file cannot be opened.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
}

template <class T>
size_t Held(const std::vector<T>& v) {
  // Capacity, not size, since spare room is allocated too. What the elements own is left out, so
  // callers add nested vectors themselves.
  return v.capacity() * sizeof(T);
}

// The mesh tables the scenes share, with their collider point clouds.
size_t TemplateBytes(const engine::Mesh& m, const engine::ShapeDesc& s) {
  size_t bytes = Held(m.positions) + Held(m.normals) + Held(m.colors) + Held(m.indices) + Held(s.points) + Held(s.hulls);
  for (const auto& hull : s.hulls) bytes += Held(hull);
  return bytes;
}

size_t TemplateBytes(const std::vector<engine::Mesh>& meshes, const std::vector<engine::ShapeDesc>& shapes) {
  size_t bytes = Held(meshes) + Held(shapes);
  // Mesh i goes with shape i, stopping at the shorter table. The structs themselves are already in
  // the two Held calls above.
  for (size_t i = 0; i < meshes.size() && i < shapes.size(); ++i) bytes += TemplateBytes(meshes[i], shapes[i]);
  return bytes;
}

bool DriverLibrary(const std::string& path) {
  for (const char* part : {"/dri/", "libLLVM", "libgallium", "libGL", "libEGL", "libglapi", "libepoxy", "libgbm",
                           "libdrm", "libvulkan", "libz3"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}

// Resident KiB by the kind of mapping it sits in, from /proc/self/smaps.
std::map<std::string, long> ResidentByMapping() {
  std::map<std::string, long> kib;
  std::ifstream smaps("/proc/self/smaps");
  std::string line, kind = "other";
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // A field such as "Rss: 12 kB" has its colon before the first space. A header such as
    // "7f00-7f10 r-xp 0000 08:01 55 /usr/lib/x" has a space first and its colon later, in the
    // device number.
    const bool field = colon != std::string::npos && line.find(' ') > colon;
    if (!field) {  // a mapping's header: range perms offset dev inode [path]
      std::istringstream in(line);
      std::string range, perms, offset, dev, inode, path;
      in >> range >> perms >> offset >> dev >> inode;
      // Takes the rest of the line, so a path with spaces stays whole; an anonymous mapping leaves
      // it empty.
      std::getline(in >> std::ws, path);
      // The order matters: front() needs a path that is not empty, and "[heap]" must be picked out
      // before the general '[' case.
      if (path.empty()) kind = "anonymous (driver threads' and other arenas, stacks)";
      else if (path == "[heap]") kind = "heap (malloc's main arena)";
      else if (path.front() == '[') kind = "other kernel mappings";
      else if (DriverLibrary(path)) kind = "GL driver libraries (code and relocated data)";
      else kind = "program, other libraries and files";
    } else if (line.rfind("Rss:", 0) == 0) {
      // Belongs to the last header read. The number starts after the four characters of "Rss:",
      // and strtol skips the blanks and stops at the unit.
      kib[kind] += std::strtol(line.c_str() + 4, nullptr, 10);
    }
  }
  return kib;
}

}  // namespace

// A block taken before this call but freed after it would be subtracted without ever having been
// added.
void MemoryReport::CountPhysicsAllocations() { btAlignedAllocSetCustom(CountedAlloc, CountedFree); }

void MemoryReport::Step(const std::string& step) {
  if (on_) steps_.emplace_back(step, ResidentMiB());
}

void MemoryReport::Print(view::Renderer& renderer, const Window& window, size_t bodies) const {
  if (!on_) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in KiB on Linux, so one division gives MiB. Both readings come before the
  // report's own tables and strings are built.
  const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0, now = ResidentMiB();
  std::printf("memory: peak resident %.1f MiB, %.1f MiB now at exit\n", peak, now);
  // Starting from 0 makes the first step's difference its whole size: readings of 12 and 30 MiB
  // print as +12 and +18.
  double before = 0;
  for (const auto& [step, resident] : steps_) {
    std::printf("memory: %-44s resident %6.1f MiB (%+6.1f)\n", step.c_str(), resident, resident - before);
    before = resident;
  }
  std::printf("memory: %-44s resident %6.1f MiB (%+6.1f)\n", "the run to its last frame", now, now - before);

  const view::ResourceBytes held = renderer.ResourceBytesHeld();
  std::printf("memory: held by the driver for us: textures %.2f MiB (%zu, mip levels included), meshes %.2f MiB "
              "(%zu, with their shadow copies), render targets %.2f MiB (%zu)\n",
              held.textures / kMiB, held.textureCount, held.meshes / kMiB, held.meshCount, held.targets / kMiB,
              held.targetCount);
  const view::GlyphAtlas& glyphs = renderer.Glyphs();
  // Counts one byte per texel, so a 1024x1024 atlas is 1.00 MiB.
  const double atlas = static_cast<double>(glyphs.Width()) * glyphs.Height() / kMiB;
  const int shadow = view::RendererOptions{}.shadowMapSize;
  const glm::ivec2 drawable = window.DrawableSize();
  // A window reporting 0 samples still has one per pixel. At 4 samples a 540x960 drawable comes to
  // 540 * 960 * 4 * 4 * 3 bytes, about 23.7 MiB.
  const int samples = std::max(window.MsaaSamples(), 1);
  // Front and back colour buffers and one depth-stencil, each sample 4 bytes.
  const double framebuffer = static_cast<double>(drawable.x) * drawable.y * 4.0 * samples * 3.0 / kMiB;
  const double shadowMiB = double(shadow) * shadow * view::ShadowPass::kDepthBytes / kMiB;
  const double layerMiB = double(renderer.UiLayerBytes()) / kMiB;
  const double bakeMiB = double(renderer.FloorBakeBytes()) / kMiB;
  std::printf("memory: also in the driver: glyph atlas %dx%d %.2f MiB (and our copy, the same), shadow map %dx%d "
              "%.2f MiB and the floor's bake (the part of the map the floor covers, at half its resolution) %.2f MiB, "
              "the kept UI (the picture and the band it is drawn in) %.2f MiB, window "
              "framebuffer %dx%d x%d samples about %.2f MiB\n",
              glyphs.Width(), glyphs.Height(), atlas, shadow, shadow, shadowMiB, bakeMiB, layerMiB, drawable.x,
              drawable.y, samples, framebuffer);

  // The letters are built by the time any scene with items has run; of the items, only the kinds
  // a level has dropped are. The report never builds any itself.
  const auto items = content::ItemMeshes::Alive();
  size_t templates = TemplateBytes(content::LetterMeshes::All(), content::LetterMeshes::Colliders());
  // Each item is reached through its own pointer, so its struct is added here; for the letters the
  // vectors' capacity already covers the structs.
  for (const auto& built : items) templates += sizeof(*built) + TemplateBytes(built->mesh, built->collider);
  std::printf("memory: item and letter templates on the CPU (meshes and collider points, the scenes share them) "
              "%.2f MiB, %zu of the %d item kinds built\n",
              templates / kMiB, items.size(), content::ItemMeshes::kCount);

  // The software driver bins every triangle into the tiles it covers before it rasterises, so a
  // frame's command memory grows with what is drawn.
  const view::FrameStats& stats = renderer.Stats();
  std::printf("memory: the last frame drew %d triangles in %d draw calls (%d instances); the software driver's "
              "binned frame grows with them\n",
              stats.triangles, stats.drawCalls, stats.instances);

  size_t soundBytes = 0, clips = 0;
  const content::GameSounds& sounds = content::GameSounds::Shared();
  // Empty slots are skipped, and the comma keeps both the byte sum and the clip count under the
  // one test.
  for (const auto& clip : sounds.Effects())
    if (clip) soundBytes += clip->Samples().size() * sizeof(int16_t), ++clips;
  if (sounds.Music()) soundBytes += sounds.Music()->Samples().size() * sizeof(int16_t), ++clips;
  std::printf("memory: sound clips %.2f MiB (%zu clips, 16-bit, one copy shared by the mixer)\n", soundBytes / kMiB,
              clips);
  std::printf("memory: physics %.2f MiB allocated by Bullet for %zu bodies (world, shapes, contacts)\n",
              static_cast<double>(physicsBytes.load()) / kMiB, bodies);

  // glibc leaves separately mapped blocks out of uordblks, so hblkhd is added to get the total in
  // use.
  const struct mallinfo2 heap = mallinfo2();
  std::printf("memory: malloc in use %.1f MiB in all arenas (%.1f MiB of it mapped on its own), %.1f MiB free "
              "in them\n",
              static_cast<double>(heap.uordblks + heap.hblkhd) / kMiB, static_cast<double>(heap.hblkhd) / kMiB,
              static_cast<double>(heap.fordblks) / kMiB);
  for (const auto& [kind, kib] : ResidentByMapping())
    std::printf("memory: resident in %-52s %6.1f MiB\n", kind.c_str(), static_cast<double>(kib) / 1024.0);
}

}  // namespace desktop

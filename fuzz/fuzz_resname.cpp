// The resource-name check of the folder resource manager, through OpenResource on a scratch
// tree made once: files, folders, links that stay inside the root (one of them back up to a
// folder above), links that lead out of it (relative and absolute), a dangling link and a link
// loop, and a secret file beside the root. The input bytes are the resource name. A model of
// the tree written here walks the name: a relative path of plain components ('/'-separated, no
// empty, "." or ".." part, no NUL byte), links inside followed, ending at a file. Properties:
// OpenResource opens exactly what the model reaches, and gives its bytes both through the
// stream and by the path; a name the model refuses gives false and no stream; no name reaches
// the secret. Walks through many links or long names may meet the system's limits, so for
// those a refusal is accepted too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "comp/resmgr/comp_resmgrfolder.h"
#include "support/fuzz_check.h"

namespace {
namespace fs = std::filesystem;

const char kSecret[] = "secret bytes outside the root";

// A node of the model: a file with its bytes, a folder, or a link to a node (null: a link
// that leads out of the root, dangles or loops).
struct Node {
  enum Kind { File, Folder, Link } kind;
  std::string bytes;
  std::map<std::string, Node*, std::less<>> children;
  Node* target = nullptr;
};

class ScratchTree {
 public:
  ScratchTree() {
    std::string pattern = (fs::temp_directory_path() / "kvx_fuzz_resname_XXXXXX").string();
    kvx_FuzzCheck(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    top = fs::canonical(pattern);
    const fs::path root = top / "root";
    fs::create_directories(root / "sub" / "deep");
    fs::create_directories(root / "empty");
    fs::create_directories(top / "outside");
    Write(top / "outside" / "secret", kSecret);
    Node& sub = *Folder(rootNode, "sub");
    Node& deep = *Folder(sub, "deep");
    Folder(rootNode, "empty");
    Node& a = File(root, rootNode, "a.txt", "resource a");
    File(root, rootNode, ".hidden", "a name that starts with a dot");
    File(root / "sub", sub, "b.tga", "resource b");
    File(root / "sub", sub, "sp ace \xC3\xA9.ryx", "a name with a blank and UTF-8");
    File(root / "sub" / "deep", deep, "c.ryx", "resource c");
    LinkTo(root, rootNode, "link_in", "sub", &sub);
    LinkTo(root / "sub", sub, "up_file", "../a.txt", &a);
    LinkTo(root / "sub" / "deep", deep, "up", "..", &sub);
    LinkTo(root, rootNode, "link_out", "../outside", nullptr);
    LinkTo(root, rootNode, "secret_link", "../outside/secret", nullptr);
    LinkTo(root, rootNode, "abs_out", (top / "outside" / "secret").string(), nullptr);
    LinkTo(root, rootNode, "dangling", "missing", nullptr);
    LinkTo(root, rootNode, "loop", "loop", nullptr);
    manager = std::make_unique<kvx_CCompResMgrFolder>(kvx_CUtilStr(root.string().c_str()));
  }
  ~ScratchTree() {
    std::error_code error;
    fs::remove_all(top, error);
  }

  kvx_CCompResMgrFolder& GetManager() { return *manager; }

  // What the name reaches: a file node, or null; links counts the links followed.
  const Node* Walk(std::string_view name, int& links) const {
    links = 0;
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
      return nullptr;
    }
    const Node* at = &rootNode;
    std::size_t start = 0;
    while (true) {
      const std::size_t stop = std::min(name.find('/', start), name.size());
      const std::string_view part = name.substr(start, stop - start);
      if (part.empty() || part == "." || part == ".." || at->kind != Node::Folder) return nullptr;
      const auto found = at->children.find(part);
      if (found == at->children.end()) return nullptr;
      at = found->second;
      for (; at && at->kind == Node::Link; at = at->target) ++links;
      if (!at) return nullptr;
      if (stop == name.size()) return at->kind == Node::File ? at : nullptr;
      start = stop + 1;
    }
  }

 private:
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  Node* Add(Node& parent, const std::string& name, Node::Kind kind) {
    nodes.push_back(std::make_unique<Node>(Node{kind, {}, {}, nullptr}));
    parent.children[name] = nodes.back().get();
    return nodes.back().get();
  }
  Node* Folder(Node& parent, const std::string& name) { return Add(parent, name, Node::Folder); }
  Node& File(const fs::path& dir, Node& parent, const std::string& name, const std::string& bytes) {
    Write(dir / name, bytes);
    Node* node = Add(parent, name, Node::File);
    node->bytes = bytes;
    return *node;
  }
  void LinkTo(const fs::path& dir, Node& parent, const std::string& name, const std::string& to,
              Node* target) {
    fs::create_symlink(to, dir / name);
    Add(parent, name, Node::Link)->target = target;
  }

  fs::path top;
  Node rootNode{Node::Folder, {}, {}, nullptr};
  std::vector<std::unique_ptr<Node>> nodes;
  std::unique_ptr<kvx_CCompResMgrFolder> manager;
};

std::string ReadAll(kvx_CUtilStream& stream) {
  std::string bytes;
  char block[4096];
  for (std::size_t got; (got = stream.Read(block, sizeof block)) != 0;) bytes.append(block, got);
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchTree tree;
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  int links = 0;
  const Node* expected = tree.Walk(name, links);
  kvx_CUtilStr path;
  kvx_CUtilPtr<kvx_CUtilStream> stream;
  bool isCopy = true;
  const bool opened = tree.GetManager().OpenResource(kvx_CUtilStr("fuzz"), kvx_CUtilStr(name), true,
                                                     kvx_CCompResMgr::VariantBase, path, stream,
                                                     isCopy, kvx_CCompResMgr::ModeRead);
  kvx_FuzzCheck(opened == bool(stream), "the result and the stream disagree");
  if (!opened) {
    // Past a few links or a long name, the system's limits may refuse what the model reaches.
    kvx_FuzzCheck(!expected || links > 8 || name.size() > 1024,
                  "a resource the tree has is refused");
    return 0;
  }
  kvx_FuzzCheck(expected != nullptr, "a name the check must refuse opened a file");
  const std::string bytes = ReadAll(*stream);
  kvx_FuzzCheck(bytes != kSecret, "a file outside the root was opened");
  kvx_FuzzCheck(bytes == expected->bytes, "the stream holds another file's bytes");
  kvx_FuzzCheck(ReadFile(std::string(path.GetView())) == expected->bytes,
                "the path names another file");
  return 0;
}

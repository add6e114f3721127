// Placeholder translation unit so the content library links before its first scene lands.
namespace content {
int ContentVersion() { return 1; }
}  // namespace content

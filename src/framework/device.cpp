/*
 * Implements the interpreter output devices and registers their properties. A plain TDevice builds
 * a page and a page projection as children. TTextFileDevice writes raw bytes to a file opened by
 * setting FileName. TMemoFormDevice collects text into a pending line that WriteLine hands to a
 * viewer of the user-interface port. TDeviceTool holds one device as a child and exposes that
 * device's projection scale. TTileDevice reads its tile memory size from the system register, and
 * AskAnoNe wraps the port's yes/no question.
 */
#include "framework/device.h"

#include <cerrno>
#include <cstring>

#include "framework/property.h"
#include "framework/system_register.h"
#include "framework/world.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::framework {

LESTRA_PROPERTIES(T_Page) {}

LESTRA_PROPERTIES(TPageProjection) {
  c.Field<&TPageProjection::scale>("Scale");
}

// -------------------------------------------------------------------- TDevice

TDevice::TDevice() {
  // The page and projection become ordinary children, so Projection finds the projection by class
  // among them and removing that child makes Projection return nullptr.
  SetNextElement(new T_Page());
  SetNextElement(new TPageProjection());
}

TPageProjection* TDevice::Projection() const {
  TElement* e = FindElementByClass(TPageProjection::StaticClass());
  return e ? static_cast<TPageProjection*>(e) : nullptr;
}

// The base device has no pixels; every coordinate reads as 0.
std::int32_t TDevice::GetPixel(std::int32_t, std::int32_t) { return 0; }

LESTRA_PROPERTIES(TDevice) {}

// ------------------------------------------------------------ TTextFileDevice

namespace {
// Reads errno, so it only describes a failure when called right after the failing C library call.
std::string SystemReason() { return std::strerror(errno); }
}  // namespace

TTextFileDevice::TTextFileDevice() : TDevice(WithoutPage{}) { SetID(0); }

TTextFileDevice::~TTextFileDevice() { Close(); }

void TTextFileDevice::Close() {
  // Safe to call when nothing is open; afterwards IsOpenForWriting is false until SetFileName
  // succeeds.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  writing_ = false;
}

std::string TTextFileDevice::FileName() const { return IsOpenForWriting() ? name_ : std::string(); }

void TTextFileDevice::SetFileName(const std::string& name) {
  if (file_ != nullptr) {
    // The state is cleared before fclose, so if closing the old file throws, the device is already
    // closed and the new name has not been applied.
    std::FILE* present = file_;
    file_ = nullptr;
    writing_ = false;
    if (std::fclose(present) != 0) throw EInOutError("Chyba zápisu do souboru " + name_);
  }
  // The name is kept even if opening fails below; FileName still reports empty then, because
  // writing_ stays false.
  name_ = name;
  // Only the opened path is normalized and resolved; name_ keeps the text as given, and that text
  // is used in error messages and by BeginOutput.
  const std::string path = platform::resolveOrSame(platform::normalizePath(name)).string();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr)
    throw EInOutError("Soubor " + name + " nelze vytvořit: " + SystemReason());
  writing_ = true;
}

void TTextFileDevice::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  // A short write counts as failure, so a full disk is reported rather than silently truncating
  // output.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw EInOutError("Chyba zápisu do souboru " + name_ + ": " + SystemReason());
}

void TTextFileDevice::Flush() {
  if (std::fflush(file_) != 0)
    throw EInOutError("Chyba zápisu do souboru " + name_ + ": " + SystemReason());
}

void TTextFileDevice::Write(std::string_view text) {
  if (!IsOpenForWriting()) return;
  Put(text);
  // Write flushes after every call while WriteLine leaves its bytes buffered until a later Write,
  // EndOutput or destruction closes the file.
  Flush();
}

void TTextFileDevice::WriteLine(std::string_view text) {
  if (!IsOpenForWriting()) return;
  Put(text);
  Put("\r\n");
}

void TTextFileDevice::BeginOutput() {
  if (name_.empty()) return;
  Close();
  const auto path = platform::resolvePath(platform::normalizePath(name_));
  if (!path) throw EInOutError("Soubor " + name_ + " nelze otevřít");
  // The file is reopened read-only and writing_ stays false, so after BeginOutput every Write and
  // WriteLine is ignored and FileName returns empty until SetFileName is called again.
  file_ = std::fopen(path->c_str(), "rb");
  if (file_ == nullptr) throw EInOutError("Soubor " + name_ + " nelze otevřít: " + SystemReason());
}

void TTextFileDevice::EndOutput() { Close(); }

namespace {
std::string FileNameOf(TTextFileDevice& d) { return d.FileName(); }
void SetFileNameOf(TTextFileDevice& d, const std::string& name) { d.SetFileName(name); }
}  // namespace

LESTRA_PROPERTIES(TTextFileDevice) {
  // Because the getter returns empty unless the file is open for writing, a closed device or one
  // in its reading state saves an empty FileName.
  c.Computed<&FileNameOf, &SetFileNameOf>("FileName", Saving::Saved);
}

// ------------------------------------------------------------ TMemoFormDevice

TMemoFormDevice::~TMemoFormDevice() {
  try {
    // Exceptions are swallowed so the destructor never throws; a failure here just loses the
    // pending line or the notification.
    if (!pending_.empty()) platform::ui().textLine(ViewerName(), pending_);
    PostToOwners(3, nullptr);
    platform::ui().processEvents();
  } catch (...) {
  }
}

std::intptr_t TMemoFormDevice::GetHandle() {
  throw NemorError("TMemoFormDevice.GetHandle");
}

std::string TMemoFormDevice::ViewerName() const { return caption.empty() ? Name() : caption; }

void TMemoFormDevice::Clear() { pending_.clear(); }

void TMemoFormDevice::Write(std::string_view text) {
  pending_.append(text);
  modified_ = true;
}

void TMemoFormDevice::WriteLine(std::string_view text) {
  Write(text);
  // The line is moved out and pending_ explicitly cleared, since a moved-from string is only
  // valid, not guaranteed empty.
  std::string line = std::move(pending_);
  pending_.clear();
  platform::ui().textLine(ViewerName(), line);
}

void TMemoFormDevice::BeginOutput() {
  busy_ = true;
  platform::ui().processEvents();
}

LESTRA_PROPERTIES(TMemoFormDevice) {
  using T = TMemoFormDevice;
  c.Field<&T::left>("Left");
  c.Field<&T::top>("Top");
  c.Field<&T::width>("Width");
  c.Field<&T::height>("Height");
  c.Field<&T::caption>("Caption");
}

// ---------------------------------------------------------------- TDeviceTool

TDevice* TDeviceTool::Device() const {
  TElement* e = device_.get();
  return e ? static_cast<TDevice*>(e) : nullptr;
}

void TDeviceTool::SetDevice(TDevice* device) {
  // The old device is only unlinked from this tool, not freed; whoever else owns it keeps it.
  if (TDevice* present = Device()) SetElementToRemove(present);
  device_ = device;
  SetNextElement(device);
}

double TDeviceTool::Scale() const {
  TDevice* device = Device();
  TPageProjection* projection = device ? device->Projection() : nullptr;
  // Both a missing device and a device without a projection child yield 0, and SetScale then does
  // nothing.
  return projection ? projection->scale : 0.0;
}

void TDeviceTool::SetScale(double scale) {
  TDevice* device = Device();
  if (TPageProjection* projection = device ? device->Projection() : nullptr)
    projection->scale = scale;
}

LESTRA_PROPERTIES(TDeviceTool) {
  c.Computed<&TDeviceTool::Device, &TDeviceTool::SetDevice>("Device", Saving::NotSaved);
  c.Computed<&TDeviceTool::Scale, &TDeviceTool::SetScale>("Scale", Saving::Saved);
}

// ------------------------------------------------------------ graphic devices

LESTRA_PROPERTIES(TCanvasDevice) {}

LESTRA_PROPERTIES(TPrintDevice) {
  c.Field<&TPrintDevice::title>("Title");
}

LESTRA_PROPERTIES(TBitmapDevice) {}

std::int32_t TTileDevice::MemoryTile() const {
  // Returned for every fallback below: no world, no system register, no RASTER entry, or an
  // unusable value.
  constexpr std::int32_t kDefault = 20000000;
  TWorld* world = World();
  if (world == nullptr) return kDefault;
  // Looked up without creating the system register.
  TElement* reg = world->FindElementByClass(TSystemRegister::StaticClass());
  TElement* raster = reg ? reg->As<TEntity>()->FindElementByName("RASTER") : nullptr;
  if (raster == nullptr) return kDefault;
  std::string text = raster->GetPropertyText("MEMORY_TILE");
  std::int32_t value = LeadingInteger(text);
  // Empty text or a value of 0 or below falls back; for example "0" gives 20000000.
  return text.empty() || value <= 0 ? kDefault : value;
}

LESTRA_PROPERTIES(TTileDevice) {
  c.Computed<&TTileDevice::MemoryTile>("MemoryTile");
}

// ------------------------------------------------------------------- dialogs

bool AskAnoNe(const std::string& question) {
  // Any answer other than Yes, including a dismissed dialog, gives false.
  return platform::ui().question("Dialog", question) == platform::Answer::Yes;
}

}  // namespace lestra::framework

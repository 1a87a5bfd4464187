#pragma once
// Output devices of interpreters. Text goes to a file (TTextFileDevice) or to a
// text viewer of the user-interface port (TMemoFormDevice); the graphic devices
// are registered so that models naming them load, but draw nothing here.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "framework/errors.h"
#include "framework/tool.h"

namespace lestra::framework {

// An input/output failure of a device; the text names the file.
class EInOutError : public NemorError {
 public:
  using NemorError::NemorError;
};

struct DeviceRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DevicePixel {
  std::int32_t x = 0, y = 0;
};

// The page of a graphic device.
class T_Page : public TOwnerEntity {
  LESTRA_CLASS(T_Page, TOwnerEntity)
};

// Maps model units to device pixels.
class TPageProjection : public TOwnerEntity {
  LESTRA_CLASS(TPageProjection, TOwnerEntity)
  double scale = 1.0;
};

class TDevice : public TOwnerEntity {
  LESTRA_CLASS(TDevice, TOwnerEntity)
  // Adds the page and the page projection that graphic devices draw through.
  TDevice();

  TPageProjection* Projection() const;

  virtual TElement* GetBrush() { return nullptr; }
  virtual TElement* GetFont() { return nullptr; }
  virtual TElement* GetPen() { return nullptr; }
  virtual std::int32_t GetPixel(std::int32_t x, std::int32_t y);
  virtual std::intptr_t GetHandle() { return 0; }
  virtual void SetBrush(TElement*) {}
  virtual void SetFont(TElement*) {}
  virtual void SetPen(TElement*) {}
  virtual void SetPenWidth(std::int32_t) {}
  virtual void SetPixel(std::int32_t, std::int32_t, std::int32_t) {}
  virtual void SetVisible(bool) {}
  virtual void SetTitle(std::string_view) {}
  virtual void Clear() {}
  virtual void FillRect(const DeviceRect&) {}
  virtual void FrameRect(const DeviceRect&) {}
  virtual void Write(std::string_view) {}
  virtual void WriteLine(std::string_view) {}
  virtual void SetTextAngle(std::int32_t) {}
  virtual void LineToPoint(double, double) {}
  virtual void MoveToPoint(double, double) {}
  virtual void LineToPixel(std::int32_t, std::int32_t) {}
  virtual void MoveToPixel(std::int32_t, std::int32_t) {}
  virtual std::vector<DevicePixel> GetPolygonPoints(TEntity*) { return {}; }
  virtual void DrawLineEntity(TEntity*) {}
  virtual void DrawAreaEntity(TEntity*) {}
  virtual void DrawAreaWithHoles(TEntity*) {}
  virtual void DrawRectangle(double, double, double, double) {}
  virtual void TextOutAt(std::string_view, double, double) {}
  virtual void TextOutAtPixel(std::int32_t, std::int32_t, std::string_view) {}
  virtual std::int32_t TextHeightPixels(std::string_view) { return 0; }
  virtual std::int32_t TextWidthPixels(std::string_view) { return 0; }
  virtual double TextHeight(std::string_view) { return 0; }
  virtual double TextWidth(std::string_view) { return 0; }
  virtual void DrawGraphic(TElement*, double, double) {}
  virtual void StretchGraphic(TElement*, const DeviceRect&) {}
  virtual void StretchGraphicPixels(TElement*, const DeviceRect&) {}
  virtual void BeginOutput() {}
  virtual void EndOutput() {}
  virtual void InitPage() {}

 protected:
  struct WithoutPage {};
  // A device without the graphic children.
  explicit TDevice(WithoutPage) {}
};

// A text file opened for writing by setting FileName. Bytes are written as
// given (no character-set conversion); WriteLine ends the line with CR LF.
class TTextFileDevice : public TDevice {
  LESTRA_CLASS(TTextFileDevice, TDevice)
  // No page children; ID 0.
  TTextFileDevice();
  // Closes the file; leaves its containers like any owner entity, so a
  // device destroyed while still attached leaves nothing dangling.
  ~TTextFileDevice() override;

  // The assigned name while the file is open for writing, else empty.
  std::string FileName() const;
  // Closes the present file and creates (truncates) the new one; throws
  // EInOutError naming the path when it cannot be created.
  void SetFileName(const std::string& name);
  bool IsOpenForWriting() const { return file_ != nullptr && writing_; }

  // Both ignored without a file open for writing; throw EInOutError on failure.
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  // Reopens the assigned file for reading.
  void BeginOutput() override;
  void EndOutput() override;

 private:
  void Close();
  void Put(std::string_view bytes);
  void Flush();
  std::string name_;
  std::FILE* file_ = nullptr;
  bool writing_ = false;
};

// Writes into a text viewer of the user-interface port: Write extends the line
// being written, WriteLine completes it and hands it to the viewer.
class TMemoFormDevice : public TDevice {
  LESTRA_CLASS(TMemoFormDevice, TDevice)
  // Hands a pending incomplete line to the viewer, posts code 3 and lets
  // pending window events run.
  ~TMemoFormDevice() override;

  std::intptr_t GetHandle() override;  // a viewer has no handle: throws
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const { return visible_; }
  void Clear() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  // The viewer refuses to close while busy.
  void BeginOutput() override;
  void EndOutput() override { busy_ = false; }
  bool OutputBusy() const { return busy_; }
  bool Modified() const { return modified_; }

  // The viewer the lines go to: the caption, else the device's name.
  std::string ViewerName() const;
  const std::string& PendingLine() const { return pending_; }

  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::string caption;

 private:
  std::string pending_;
  bool visible_ = false, busy_ = false, modified_ = false;
};

// A technology that holds a device.
class TDeviceTool : public TTechnology {
  LESTRA_CLASS(TDeviceTool, TTechnology)
  TDevice* Device() const;
  // The present device leaves the children (not freed); the new one is added.
  void SetDevice(TDevice* device);
  // The scale of the device's projection, 0 when there is none.
  double Scale() const;
  void SetScale(double scale);

 private:
  ElementRef device_;
};

// Graphic devices: named and registered, drawing nothing.
class TCanvasDevice : public TDevice {
  LESTRA_CLASS(TCanvasDevice, TDevice)
};

class TPrintDevice : public TDevice {
  LESTRA_CLASS(TPrintDevice, TDevice)
  void SetTitle(std::string_view title) override { this->title = std::string(title); }
  std::string title;  // the print job's title
};

class TBitmapDevice : public TDevice {
  LESTRA_CLASS(TBitmapDevice, TDevice)
};

class TTileDevice : public TDevice {
  LESTRA_CLASS(TTileDevice, TDevice)
  // The system register's "RASTER" entry "MEMORY_TILE" (bytes), else 20000000.
  std::int32_t MemoryTile() const;
};

// The yes/no question dialog (caption "Dialog", buttons "&Ano" and "&Ne"):
// true only for "&Ano".
bool AskAnoNe(const std::string& question);

// The text viewer's question before its text is replaced or closed.
inline constexpr const char* kViewerSaveQuestion = "Obsah souboru byl změněn ... uložit?";

}  // namespace lestra::framework

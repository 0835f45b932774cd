#pragma once
// Bitmap loaders hand out bitmap objects frame by frame. On this platform a loader wraps one frame of
// decoded 32-bit pixels; image files are decoded by the image readers, so loaders made from a file name or
// file bytes have no frames.
#include <cstddef>

class IBitmap;

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader();
  virtual bool Animated() = 0;
  virtual int GetFrameCount() = 0;
  // A new bitmap object (deleted by the caller) holding a copy of the frame, or null when there is none.
  virtual IBitmap* Create(int frame) = 0;

  // One frame of width x height 32-bit pixels (rows from the top), copied unchanged.
  static IBitmapLoader* Create(const void* pixels, int width, int height);
  // No frames.
  static IBitmapLoader* Create(const char* path);
  static IBitmapLoader* Create(const void* data, int length);

  static void* operator new(size_t size);
  static void operator delete(void* p);
};

class BitmapLoader : public IBitmapLoader {
 public:
  BitmapLoader(const void* pixels, int width, int height);
  explicit BitmapLoader(const char* path);
  BitmapLoader(const void* data, int length);
  ~BitmapLoader() override;
  BitmapLoader(const BitmapLoader&) = delete;
  BitmapLoader& operator=(const BitmapLoader&) = delete;

  bool Animated() override { return false; }
  int GetFrameCount() override { return m_FrameCount; }
  IBitmap* Create(int frame) override;

 private:
  unsigned char* m_pDIB = nullptr;  // the frame's block, owned
  int m_BlockSize = 0;
  int m_FrameCount = 0;
  int m_Width = 0;
  int m_Height = 0;
};

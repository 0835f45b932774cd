#pragma once
// Font descriptors: name, size, style and colour of a font, made by a font resource on request.

class IQJFont {
 public:
  virtual ~IQJFont();
  virtual unsigned GetColor() = 0;
  virtual void SetColor(unsigned colour) = 0;
  virtual const char* GetName() = 0;
  virtual void SetName(const char* name) = 0;
  virtual float GetSize() = 0;
  virtual void SetSize(float size) = 0;
  // Style bits: 1 bold, 2 italic.
  virtual void SetStyle(unsigned style) = 0;
  virtual unsigned GetStyle() = 0;
  // Copies colour, name, size, style and handle from the other descriptor.
  virtual void Assign(IQJFont* other) = 0;
  // The font resource the descriptor describes (opaque).
  virtual void* GetQJHandle() = 0;
};

struct TFont : public IQJFont {
 public:
  explicit TFont(void* handle = nullptr) : m_Handle(handle) {}
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  unsigned GetColor() override { return m_Color; }
  void SetColor(unsigned colour) override;
  const char* GetName() override { return m_pName; }
  // Keeps its own copy of the name (null clears it).
  void SetName(const char* name) override;
  float GetSize() override { return m_Size; }
  void SetSize(float size) override;
  void SetStyle(unsigned style) override;
  unsigned GetStyle() override { return m_Style; }
  void Assign(IQJFont* other) override;
  void* GetQJHandle() override { return m_Handle; }

  // Makes the platform font after a change: nothing to make on this platform.
  void Create() {}

 private:
  unsigned m_Color = 0;
  char* m_pName = nullptr;
  float m_Size = 0.0f;
  unsigned m_Style = 0;
  void* m_Handle;
};

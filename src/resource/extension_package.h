#pragma once
// The extension model: a package of include files, each naming a native library with the functions bound
// from it and the constants it defines. Texts are owned copies (QJStrDup); a missing text is null and counts
// as "" wherever texts are compared. Each class also reads itself from the older stream form
// (LoadFromExeStream): every record opens with the int 700, any other value refuses the record and leaves
// the object at its defaults.
#include <cstdint>

class CStream;

// The stream-form record mark.
constexpr int32_t EXTENSION_STREAM_VERSION = 700;
// Argument kinds kept per function; kind 1 is a string, any other a number.
constexpr int EXTENSION_MAX_ARGS = 16;

class CExtensionConstant {
 public:
  CExtensionConstant() = default;
  virtual ~CExtensionConstant();
  CExtensionConstant(const CExtensionConstant&) = delete;
  CExtensionConstant& operator=(const CExtensionConstant&) = delete;

  const char* GetName() const { return m_pName; }
  void SetName(const char* name);
  const char* GetValue() const { return m_pValue; }
  void SetValue(const char* value);
  void Assign(const CExtensionConstant* other);
  // 700, name, value. False when the mark is not 700 (nothing read into the object).
  bool LoadFromExeStream(CStream* stream);

 private:
  char* m_pName = nullptr;
  char* m_pValue = nullptr;
};

class CExtensionFunction {
 public:
  CExtensionFunction();
  virtual ~CExtensionFunction();
  CExtensionFunction(const CExtensionFunction&) = delete;
  CExtensionFunction& operator=(const CExtensionFunction&) = delete;

  const char* GetName() const { return m_pName; }
  void SetName(const char* name);
  const char* GetExternalName() const { return m_pExternalName; }
  void SetExternalName(const char* name);
  const char* GetScript() const { return m_pScript; }
  void SetScript(const char* script);
  // 12 selects dll_cdecl, any other value dll_stdcall.
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  // The extension id: the global function index is 500000 + id.
  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetArgCount() const { return m_argCount; }
  void SetArgCount(int count) { m_argCount = count; }
  // Argument kinds 0..15; an index outside reads 2 and writing there is ignored.
  int GetArgType(int index) const;
  void SetArgType(int index, int type);
  int GetReturnType() const { return m_returnType; }
  void SetReturnType(int type) { m_returnType = type; }
  void Assign(const CExtensionFunction* other);
  // 700, name, external name, kind, id, argument count, 16 argument kinds, result kind (other than 1 or 2
  // reads as 2). False when the mark is not 700.
  bool LoadFromExeStream(CStream* stream);

 private:
  char* m_pName = nullptr;
  char* m_pExternalName = nullptr;
  char* m_pScript = nullptr;
  int m_kind = 0;
  int m_id = 0;
  int m_argCount = -1;
  int m_argTypes[EXTENSION_MAX_ARGS];
  int m_returnType = 2;
};

class CExtensionFile {
 public:
  CExtensionFile() = default;
  virtual ~CExtensionFile();
  CExtensionFile(const CExtensionFile&) = delete;
  CExtensionFile& operator=(const CExtensionFile&) = delete;

  const char* GetFileName() const { return m_pFileName; }
  void SetFileName(const char* name);
  const char* GetInit() const { return m_pInit; }
  void SetInit(const char* name);
  const char* GetFinal() const { return m_pFinal; }
  void SetFinal(const char* name);
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }

  int GetFunctionsCount() const { return m_functionCount; }
  // Changes the count: elements past it are destroyed, new slots get fresh default elements.
  void SetFunctionsCount(int count);
  CExtensionFunction* GetFunctions(int index) const;
  int GetConstantsCount() const { return m_constantCount; }
  void SetConstantsCount(int count);
  CExtensionConstant* GetConstants(int index) const;

  // The first function whose name equals `name` (case-sensitive), the first with the id, the first constant
  // of the name; null when none.
  CExtensionFunction* FunctionFindName(const char* name) const;
  CExtensionFunction* FunctionFindId(int id) const;
  CExtensionConstant* ConstantFindName(const char* name) const;

  void Assign(const CExtensionFile* other);
  // 700, file name, kind, init function, final function, function count and its records, constant count and
  // its records. False when the mark is not 700. Counts are capped by the bytes left in the stream (every
  // record takes at least its 4-byte mark), so a damaged count cannot ask for more elements than the stream
  // could describe.
  bool LoadFromExeStream(CStream* stream);

 private:
  char* m_pFileName = nullptr;
  char* m_pInit = nullptr;
  char* m_pFinal = nullptr;
  int m_kind = 0;
  int m_functionCount = 0;
  CExtensionFunction** m_pFunctions = nullptr;
  int m_constantCount = 0;
  CExtensionConstant** m_pConstants = nullptr;
};

class CExtensionPackage {
 public:
  // The folder is "temp%d" of one draw from 0 to 998 of the scripts' random generator.
  CExtensionPackage();
  virtual ~CExtensionPackage();
  CExtensionPackage(const CExtensionPackage&) = delete;
  CExtensionPackage& operator=(const CExtensionPackage&) = delete;

  const char* GetFolder() const { return m_pFolder; }
  void SetFolder(const char* folder);
  const char* GetName() const { return m_pName; }
  void SetName(const char* name);
  const char* GetClassName() const { return m_pClassName; }
  void SetClassName(const char* name);

  int GetIncludesCount() const { return m_includeCount; }
  void SetIncludesCount(int count);
  CExtensionFile* GetIncludes(int index) const;

  // The finders over all include files in order.
  CExtensionFunction* FunctionFindName(const char* name) const;
  CExtensionFunction* FunctionFindId(int id) const;
  CExtensionConstant* ConstantFindName(const char* name) const;

  // Name, folder and include files; the class name stays empty.
  void Assign(const CExtensionPackage* other);
  // Back to a new package: texts and include files freed, a new "temp%d" folder drawn.
  void Clear();

 private:
  char* m_pFolder = nullptr;
  char* m_pName = nullptr;
  char* m_pClassName = nullptr;
  int m_includeCount = 0;
  CExtensionFile** m_pIncludes = nullptr;
};

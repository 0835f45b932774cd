/*
 * Keeps the loader's two error strings and forwards each request through the vtable, skipping the
 * optional hooks when they are null.
 */
#include "skeleton/attachment_loader.h"

#include <cstdio>

#include "skeleton/extension.h"

void _spAttachmentLoader_init(spAttachmentLoader* self, const spAttachmentLoaderVtable* vtable) { self->vtable = vtable; }

void _spAttachmentLoader_deinit(spAttachmentLoader* self) {
  // Nulling after freeing lets this run any number of times, which setError and each create call
  // rely on.
  SP_FREE(self->error1);
  SP_FREE(self->error2);
  self->error1 = nullptr;
  self->error2 = nullptr;
}

void _spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2) {
  _spAttachmentLoader_deinit(self);
  self->error1 = _spStrDup(error1);
  self->error2 = _spStrDup(error2);
}

void _spAttachmentLoader_setUnknownTypeError(spAttachmentLoader* self, spAttachmentType type) {
  char number[16];
  // Sixteen bytes hold any int in decimal, with its sign and terminator.
  snprintf(number, sizeof number, "%d", static_cast<int>(type));
  _spAttachmentLoader_setError(self, "Unknown attachment type: ", number);
}

spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* self, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path) {
  // Clearing first means the errors describe only the latest create call.
  _spAttachmentLoader_deinit(self);
  return self->vtable->createAttachment(self, skin, type, name, path);
}

void spAttachmentLoader_configureAttachment(spAttachmentLoader* self, spAttachment* attachment) {
  if (self->vtable->configureAttachment) self->vtable->configureAttachment(self, attachment);
}

void spAttachmentLoader_disposeAttachment(spAttachmentLoader* self, spAttachment* attachment) {
  if (self->vtable->disposeAttachment) self->vtable->disposeAttachment(self, attachment);
}

void spAttachmentLoader_dispose(spAttachmentLoader* self) {
  // The vtable dispose must not free the struct, because it is freed here afterwards.
  self->vtable->dispose(self);
  SP_FREE(self);
}

/*
 * A loader built on this interface, like the atlas one, embeds spAttachmentLoader as its first
 * member, so its hooks can cast the base pointer back to their own type. createAttachment and
 * dispose are called without a check. configureAttachment and disposeAttachment may be null and
 * are then skipped.
 */
#pragma once
// The interface through which the skeleton reader asks for attachments. Errors are two strings kept in the
// loader (error1, error2; none when clear).
#include "skeleton/attachment.h"

struct spSkin;

struct spAttachmentLoader;

struct spAttachmentLoaderVtable {
  spAttachment* (*createAttachment)(spAttachmentLoader* self, spSkin* skin, spAttachmentType type, const char* name,
                                    const char* path);
  void (*configureAttachment)(spAttachmentLoader* self, spAttachment* attachment);
  // Called while an attachment is being disposed, before its name is freed.
  void (*disposeAttachment)(spAttachmentLoader* self, spAttachment* attachment);
  void (*dispose)(spAttachmentLoader* self);
};

struct spAttachmentLoader {
  // Both are owned copies, freed and nulled together by _spAttachmentLoader_deinit.
  char* error1;
  char* error2;
  const spAttachmentLoaderVtable* vtable;
};

void _spAttachmentLoader_init(spAttachmentLoader* self, const spAttachmentLoaderVtable* vtable);
void _spAttachmentLoader_deinit(spAttachmentLoader* self);
void _spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2);
void _spAttachmentLoader_setUnknownTypeError(spAttachmentLoader* self, spAttachmentType type);

spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* self, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path);
void spAttachmentLoader_configureAttachment(spAttachmentLoader* self, spAttachment* attachment);
void spAttachmentLoader_disposeAttachment(spAttachmentLoader* self, spAttachment* attachment);
void spAttachmentLoader_dispose(spAttachmentLoader* self);

#pragma once
// Cloud saves: the built-ins hand a text or a file's content to the achievement service's cloud and answer
// the request id; the service's answer arrives as asynchronous event 67 with a ds_map in async_load. The
// desktop has no cloud: the built-ins answer the id all the same and no event ever follows.
#include "code/function_table.h"
#include "runner/async/async_request.h"

MX_BUILTIN(F_Wexo_CloudFileSave);     // (file name, description) -> the request id, or 0
MX_BUILTIN(F_Wexo_CloudStringSave);   // (text, description) -> the request id, or 0
MX_BUILTIN(F_Wexo_CloudSynchronise);  // -> the request id

// The process callback of a cloud request: the event's map ("id", "status", "errorString", "resultString",
// "description") through `map`; answers 67.
int CloudFuncAsync(HTTP_REQ_CONTEXT* request, void* data, int* map);

// cloud_file_save, cloud_string_save, cloud_synchronise.
void Wexo_RegisterCloudFunctions();

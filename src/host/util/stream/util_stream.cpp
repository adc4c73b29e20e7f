#include "util/stream/util_stream.h"

kvx_CUtilStream::~kvx_CUtilStream() = default;

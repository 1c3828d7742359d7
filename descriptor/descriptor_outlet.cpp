#include "descriptor/descriptor_outlet.h"

#include "platform/file_system.h"

namespace pixanote {

void DescriptorWriter::Take(const ConversionOptions& options,
                            const ComposedDescriptor& descriptor) {
    // Only a file counts as an existing descriptor: a folder of that name is no reason to skip,
    // and replacing it then fails with "Cannot create file".
    if (!options.Overwrite && fs::IsExistingFile(descriptor.path))
        return;
    fs::ReplaceFile(descriptor.path, descriptor.text);
}

}  // namespace pixanote

// Entry of brona-batch.
#include "batch/batch_tool.h"

int main(int argc, char** argv)
{
    return brona::detail::RunBatchTool(argc, argv);
}

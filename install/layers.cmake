# The layers of install/, lowest first (install/README.md): a subfolder includes only the
# platform, the codec, its own folder and the layers before it; the files at the top of install/
# are the run itself, and no subfolder includes them.
set(LAYERS ui script edits files checks)

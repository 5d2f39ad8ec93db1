<?php
// Zips a project folder as a content bundle: every file under its relative path, in sorted order.
// Usage: php zip-bundle.php FOLDER OUT.zip
[, $folder, $out] = $argv + [null, null, null];
if (!$folder || !$out || !is_file("$folder/project.json")) {
    fwrite(STDERR, "zip-bundle: give a folder holding project.json and the archive to write\n");
    exit(2);
}
$files = [];
$iterator = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($folder, FilesystemIterator::SKIP_DOTS));
foreach ($iterator as $file) {
    if ($file->isFile()) {
        $files[] = substr($file->getPathname(), strlen(rtrim($folder, '/')) + 1);
    }
}
sort($files, SORT_STRING);
$zip = new ZipArchive();
if ($zip->open($out, ZipArchive::CREATE | ZipArchive::OVERWRITE) !== true) {
    fwrite(STDERR, "zip-bundle: can't write $out\n");
    exit(1);
}
foreach ($files as $name) {
    $zip->addFile("$folder/$name", $name);
}
exit($zip->close() ? 0 : 1);

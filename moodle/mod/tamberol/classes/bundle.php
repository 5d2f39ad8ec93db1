<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

namespace mod_tamberol;

/**
 * The checks the application makes when it opens a content bundle, made on upload so that a
 * teacher learns at once why a bundle would be refused.
 *
 * A bundle is a zip archive holding project.json, whose "scenes" list names scene entries the
 * archive holds; the entries stay inside the archive, come once each, read back intact, and
 * stay within the application's limits.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class bundle {
    /** The most entries the application opens. */
    const MAX_ENTRIES = 10000;
    /** The most bytes, all entries together, the application opens. */
    const MAX_BYTES = 256 * 1024 * 1024;

    /**
     * Why the application would refuse the archive, or null when it would open it.
     *
     * @param string $path a file on disk
     * @return string|null the reason, in the user's language
     */
    public static function refusal(string $path): ?string {
        $zip = new \ZipArchive();
        $opened = $zip->open($path, \ZipArchive::CHECKCONS);
        if ($opened !== true) {
            if ($opened === \ZipArchive::ER_NOZIP) {
                return get_string('bundlenotzip', 'tamberol');
            }
            if ($opened === \ZipArchive::ER_EXISTS) {
                return get_string('bundlenamestwice', 'tamberol');
            }
            return get_string('bundleunreadable', 'tamberol', 'error ' . $opened);
        }
        try {
            return self::check_entries($zip);
        } finally {
            $zip->close();
        }
    }

    /**
     * Why the application would refuse a file of Moodle's file storage, or null.
     *
     * @param \stored_file $file
     * @return string|null
     */
    public static function refusal_of_stored_file(\stored_file $file): ?string {
        $path = $file->copy_content_to_temp('mod_tamberol');
        if ($path === false) {
            return get_string('bundleunreadable', 'tamberol', $file->get_filename());
        }
        try {
            return self::refusal($path);
        } finally {
            @unlink($path);
        }
    }

    /**
     * Whether an entry name stays inside the bundle: relative, no back-slash, no drive letter,
     * no ".." part.
     *
     * @param string $name
     * @return bool
     */
    public static function is_safe_entry_name(string $name): bool {
        if ($name === '' || $name[0] === '/' || strpos($name, '\\') !== false || strpos($name, "\0") !== false) {
            return false;
        }
        if (strlen($name) >= 2 && $name[1] === ':') {
            return false;
        }
        return !in_array('..', explode('/', $name), true);
    }

    /**
     * The checks of the opened archive's entries and manifest.
     *
     * @param \ZipArchive $zip
     * @return string|null
     */
    private static function check_entries(\ZipArchive $zip): ?string {
        if ($zip->numFiles > self::MAX_ENTRIES) {
            return get_string('bundletoomanyentries', 'tamberol',
                (object) ['count' => $zip->numFiles, 'max' => self::MAX_ENTRIES]);
        }
        $names = [];
        $total = 0;
        $manifest = null;
        for ($i = 0; $i < $zip->numFiles; $i++) {
            $stat = $zip->statIndex($i);
            if ($stat === false) {
                return get_string('bundleentryunreadable', 'tamberol', (string) $i);
            }
            $name = $stat['name'];
            if (!self::is_safe_entry_name($name)) {
                return get_string('bundleentryleaves', 'tamberol', $name);
            }
            if (substr($name, -1) === '/') {
                continue;
            }
            if (isset($names[$name])) {
                return get_string('bundleentrytwice', 'tamberol', $name);
            }
            $names[$name] = true;
            if ($stat['size'] > self::MAX_BYTES - $total) {
                return get_string('bundletoolarge', 'tamberol',
                    (object) ['entry' => $name, 'size' => $stat['size'], 'max' => self::MAX_BYTES]);
            }
            $bytes = $zip->getFromIndex($i);
            if ($bytes === false || strlen($bytes) != $stat['size'] || crc32($bytes) != $stat['crc']) {
                return get_string('bundleentrydamaged', 'tamberol', $name);
            }
            $total += strlen($bytes);
            if ($name === 'project.json') {
                $manifest = $bytes;
            }
        }
        if ($manifest === null) {
            return get_string('bundlenomanifest', 'tamberol');
        }
        $project = json_decode($manifest, true);
        if (json_last_error() !== JSON_ERROR_NONE) {
            return get_string('bundlemanifestnotjson', 'tamberol', json_last_error_msg());
        }
        if (!is_array($project) || array_is_list($project) && $project !== [] || !isset($project['scenes'])
                || !is_array($project['scenes']) || !array_is_list($project['scenes'])) {
            return get_string('bundlenoscenelist', 'tamberol');
        }
        foreach ($project['scenes'] as $scene) {
            if (!is_string($scene)) {
                return get_string('bundlescenenotpath', 'tamberol');
            }
            if (!isset($names[$scene])) {
                return get_string('bundlescenemissing', 'tamberol', $scene);
            }
        }
        return null;
    }
}

<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * Upgrade steps of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

/**
 * Upgrades the activity's tables from an older version.
 *
 * @param int $oldversion
 * @return bool
 */
function xmldb_tamberol_upgrade($oldversion) {
    // The first release: nothing to upgrade from yet.
    return true;
}

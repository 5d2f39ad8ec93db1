<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


namespace mod_tamberol\privacy;

use context;
use context_module;
use core_privacy\local\metadata\collection;
use core_privacy\local\request\approved_contextlist;
use core_privacy\local\request\approved_userlist;
use core_privacy\local\request\contextlist;
use core_privacy\local\request\helper;
use core_privacy\local\request\transform;
use core_privacy\local\request\userlist;
use core_privacy\local\request\writer;

/**
 * The learners' tracks the activity stores, exported and deleted per user or per activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class provider implements
        \core_privacy\local\metadata\provider,
        \core_privacy\local\request\core_userlist_provider,
        \core_privacy\local\request\plugin\provider {

    /** The joins from a module context to a user's tracks. */
    private const TRACKS_OF_CONTEXT = "FROM {context} ctx
                                       JOIN {course_modules} cm ON cm.id = ctx.instanceid AND ctx.contextlevel = :contextlevel
                                       JOIN {modules} m ON m.id = cm.module AND m.name = :modname
                                       JOIN {tamberol_tracks} t ON t.tamberolid = cm.instance";

    /**
     * What the activity stores about users.
     *
     * @param collection $collection
     * @return collection
     */
    public static function get_metadata(collection $collection): collection {
        $collection->add_database_table('tamberol_tracks', [
            'userid' => 'privacy:metadata:tamberol_tracks:userid',
            'attempt' => 'privacy:metadata:tamberol_tracks:attempt',
            'element' => 'privacy:metadata:tamberol_tracks:element',
            'value' => 'privacy:metadata:tamberol_tracks:value',
            'timemodified' => 'privacy:metadata:tamberol_tracks:timemodified',
        ], 'privacy:metadata:tamberol_tracks');
        return $collection;
    }

    /**
     * The activities where the user has tracks.
     *
     * @param int $userid
     * @return contextlist
     */
    public static function get_contexts_for_userid(int $userid): contextlist {
        $contextlist = new contextlist();
        $contextlist->add_from_sql("SELECT DISTINCT ctx.id " . self::TRACKS_OF_CONTEXT . " WHERE t.userid = :userid",
            ['contextlevel' => CONTEXT_MODULE, 'modname' => 'tamberol', 'userid' => $userid]);
        return $contextlist;
    }

    /**
     * The users with tracks in the activity.
     *
     * @param userlist $userlist
     */
    public static function get_users_in_context(userlist $userlist) {
        $context = $userlist->get_context();
        if (!$context instanceof context_module) {
            return;
        }
        $userlist->add_from_sql('userid', "SELECT t.userid " . self::TRACKS_OF_CONTEXT . " WHERE ctx.id = :contextid",
            ['contextlevel' => CONTEXT_MODULE, 'modname' => 'tamberol', 'contextid' => $context->id]);
    }

    /**
     * Exports the user's attempts, one subcontext per attempt.
     *
     * @param approved_contextlist $contextlist
     */
    public static function export_user_data(approved_contextlist $contextlist) {
        global $DB;
        $userid = $contextlist->get_user()->id;
        foreach ($contextlist->get_contexts() as $context) {
            if (!$context instanceof context_module) {
                continue;
            }
            $tamberolid = self::instance_of($context);
            if (!$tamberolid) {
                continue;
            }
            $rows = $DB->get_records('tamberol_tracks', ['tamberolid' => $tamberolid, 'userid' => $userid],
                'attempt ASC, id ASC');
            if (!$rows) {
                continue;
            }
            $attempts = [];
            foreach ($rows as $row) {
                $attempts[$row->attempt][] = (object) [
                    'element' => $row->element,
                    'value' => $row->value,
                    'timemodified' => transform::datetime($row->timemodified),
                ];
            }
            helper::export_context_files($context, $contextlist->get_user());
            $data = helper::get_context_data($context, $contextlist->get_user());
            writer::with_context($context)->export_data([], $data);
            foreach ($attempts as $attempt => $tracks) {
                writer::with_context($context)->export_data(
                    [get_string('privacy:attempt', 'tamberol', $attempt)],
                    (object) ['attempt' => $attempt, 'tracks' => $tracks]);
            }
        }
    }

    /**
     * Deletes every learner's tracks of the activity.
     *
     * @param context $context
     */
    public static function delete_data_for_all_users_in_context(context $context) {
        global $DB;
        if ($tamberolid = self::instance_of($context)) {
            $DB->delete_records('tamberol_tracks', ['tamberolid' => $tamberolid]);
        }
    }

    /**
     * Deletes the user's tracks of the listed activities.
     *
     * @param approved_contextlist $contextlist
     */
    public static function delete_data_for_user(approved_contextlist $contextlist) {
        global $DB;
        $userid = $contextlist->get_user()->id;
        foreach ($contextlist->get_contexts() as $context) {
            if ($tamberolid = self::instance_of($context)) {
                $DB->delete_records('tamberol_tracks', ['tamberolid' => $tamberolid, 'userid' => $userid]);
            }
        }
    }

    /**
     * Deletes the listed users' tracks of the activity.
     *
     * @param approved_userlist $userlist
     */
    public static function delete_data_for_users(approved_userlist $userlist) {
        global $DB;
        $tamberolid = self::instance_of($userlist->get_context());
        if (!$tamberolid || !$userlist->get_userids()) {
            return;
        }
        [$insql, $params] = $DB->get_in_or_equal($userlist->get_userids(), SQL_PARAMS_NAMED);
        $params['tamberolid'] = $tamberolid;
        $DB->delete_records_select('tamberol_tracks', "tamberolid = :tamberolid AND userid $insql", $params);
    }

    /**
     * The activity's instance id of a module context, 0 for another context.
     *
     * @param context $context
     * @return int
     */
    private static function instance_of(context $context): int {
        if (!$context instanceof context_module) {
            return 0;
        }
        $cm = get_coursemodule_from_id('tamberol', $context->instanceid);
        return $cm ? (int) $cm->instance : 0;
    }
}

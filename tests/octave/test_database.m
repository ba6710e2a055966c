function test_database()
  % The database's view through the named functions, on the database-mode control system, checked
  % against PyTango's tango.Database() and, for what the database holds, against its own tables (the
  % private MariaDB, through the administrator's socket scripts/up made for this user): the devices,
  % classes and servers listed for the same patterns; class and attribute properties both ways;
  % writes of device, class and attribute properties that keep what was there for every refusal of
  % the database, and every other property that the database's deletes would reach by the names as
  % patterns; the database client's time-out. Everything written is deleted.
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_DB');
  if isempty(tt) || isempty(getenv('TANGO_HOST')) || isempty(getenv('VELMORA_MYSQL_SOCKET'))
    check('the database functions need the database-mode control system', false);
    return;
  end
  lists(tt);
  read_by_pattern(tt);
  class_properties(tt);
  attribute_properties(tt);
  kept_on_refusal(tt);
  neighbours_kept(tt);
  timeout();
end

% ---- the devices, classes and servers ---------------------------------------------------------------

function lists(tt)
  patterns = {'*', 'sys/*', 'SYS/TG*', 'sys/tg_test/1', '*/velmora/*', 'dserver/*', '*1', 'no/such/*', ...
              'sys/tg_test/?', 'sys/tg%', 'sys/tg_tes_/1', 's*s/*/*'};
  classes = {'TangoTest', 'VelmoraFixture', 'DServer', 'Tango*', 'tangotest', 'NoSuchClass'};
  servers = {'TangoTest/test', 'VelmoraFixture/test', 'TangoAccessControl/1', 'DataBaseds/*', 'tangotest/TEST', 'No/such'};
  words = {'*', 'Tango*', 'tangotest', 'D*', 'none*'};
  code = {'db = tango.Database()'};
  for k = 1:numel(patterns)
    code{end+1} = sprintf('out("e%d", list(db.get_device_exported("%s")))', k, patterns{k});
    code{end+1} = sprintf('out("d%d", list(db.command_inout("DbGetDeviceWideList", "%s")))', k, patterns{k});
  end
  for k = 1:numel(classes)
    code{end+1} = sprintf('out("ce%d", list(db.get_device_exported_for_class("%s")))', k, classes{k});
    code{end+1} = sprintf('out("cd%d", list(db.get_device_name("*", "%s")))', k, classes{k});
  end
  for k = 1:numel(servers)
    code{end+1} = sprintf('n = list(db.get_device_name("%s", "*"))', servers{k});
    code{end+1} = sprintf('out("sd%d", n)', k);
    code{end+1} = sprintf('out("se%d", [x for x in n if db.get_device_info(x).exported])', k);
  end
  for k = 1:numel(words)
    code{end+1} = sprintf('out("c%d", list(db.get_class_list("%s")))', k, words{k});
    code{end+1} = sprintf('out("s%d", list(db.get_server_list("%s")))', k, words{k});
  end
  p = peer_values(tt, code);

  for k = 1:numel(patterns)
    check_equal(['exported devices of ' patterns{k}], velmora_devices(patterns{k}), cells(p.(sprintf('e%d', k))));
    check_equal(['defined devices of ' patterns{k}], velmora_devices(patterns{k}, 'defined'), cells(p.(sprintf('d%d', k))));
  end
  for k = 1:numel(classes)
    check_equal(['exported devices of class ' classes{k}], velmora_devices('class', classes{k}), cells(p.(sprintf('ce%d', k))));
    check_equal(['defined devices of class ' classes{k}], velmora_devices('class', classes{k}, 'defined'), cells(p.(sprintf('cd%d', k))));
  end
  for k = 1:numel(servers)
    check_equal(['exported devices of server ' servers{k}], velmora_devices('server', servers{k}), cells(p.(sprintf('se%d', k))));
    check_equal(['defined devices of server ' servers{k}], velmora_devices('server', servers{k}, 'defined'), cells(p.(sprintf('sd%d', k))));
  end
  for k = 1:numel(words)
    check_equal(['classes ' words{k}], velmora_classes(words{k}), cells(p.(sprintf('c%d', k))));
    check_equal(['servers ' words{k}], velmora_servers(words{k}), cells(p.(sprintf('s%d', k))));
  end
  check('the lists tell the defined from the exported: sys/ has devices never started', ...
        numel(p.d2) > numel(p.e2) && any(strcmp(p.d2, 'sys/rest/0')) && ~any(strcmp(p.e2, 'sys/rest/0')));
  check_equal('no input: every exported device, as *', velmora_devices(), velmora_devices('*'));
  check_equal('no input: every class, every server', {velmora_classes(), velmora_servers()}, ...
              {velmora_classes('*'), velmora_servers('*')});
  check_equal('option words in any case; ''exported'' is the default', ...
              {velmora_devices('sys/*', 'DEFINED'), velmora_devices('CLASS', 'TangoTest', 'exported')}, ...
              {velmora_devices('sys/*', 'defined'), velmora_devices('class', 'TangoTest')});

  refusals = {
    {'sys/*', 'running'},                        'velmora:invalid_argument'
    {5},                                         'velmora:invalid_argument'
    {'class', 5},                                'velmora:invalid_argument'
    {'tango://127.0.0.1:1/sys/tg_test/*'},       'velmora:invalid_argument'
    {'sys/*#dbase=no'},                          'velmora:invalid_argument'
    {'class', 'TangoTest', 'defined', 'more'},   'velmora:invalid_argument'
  };
  for k = 1:rows(refusals)
    [args, id] = refusals{k, :};
    check_raises(sprintf('velmora_devices refuses case %d', k), @() velmora_devices(args{:}), id);
  end
  check_raises('velmora_classes of a number', @() velmora_classes(5), 'velmora:invalid_argument');
end

% A device name with '*' in velmora_read: the exported devices it matches, read at once.
function read_by_pattern(tt)
  matched = velmora_devices('sys/tg_test/*');
  r = velmora_read('sys/tg_test/*', 'double_scalar');
  check_equal('a pattern reads every exported device it matches, in the database''s order', {r.device}, matched);
  check('each of them read', all(cellfun(@isempty, {r.error})) && all(cellfun(@isnumeric, {r.value})));
  r = velmora_read({tt, 'SYS/TG_TEST/*', 'no/such/*'}, {'short_scalar', 'long_scalar'});
  check_equal('names and patterns mixed: each pattern in its place, one that matches none gone', ...
              size(r), [2, 1 + numel(matched)]);
  check_equal('the devices of the mixed list', {r(1, :).device}, [{tt}, matched]);
  check_equal('a pattern that matches none: no items', size(velmora_read('no/such/*', 'double_scalar')), [1 0]);
  check_raises('a pattern with a host is refused', @() velmora_read('tango://127.0.0.1:1/sys/*', 'double_scalar'), ...
               'velmora:invalid_argument');
  % Writes and commands take patterns as reads do.
  r = velmora_write('sys/tg_test/*', 'double_scalar', 4.25);
  check_equal('a write by pattern reaches every matching device', {r.device}, matched);
  check('and writes each', all(cellfun(@isempty, {r.error})) && ...
        isequal(nthargout(4, @velmora_read, matched{end}, 'double_scalar'), 4.25));
  r = velmora_command({'SYS/TG_TEST/*', tt}, 'DevDouble', 1.5);
  check_equal('a command by pattern and name: the matches, then the name', {r.device}, [matched, {tt}]);
  check_equal('each of them ran it', {r.value}, num2cell(1.5 * ones(1, numel(matched) + 1)));
end

% ---- class properties -------------------------------------------------------------------------------

function class_properties(tt)
  cls = 'TangoTest';
  mine = {'velmora_db_a', 'velmora_db_b', 'velmora_db_c', 'velmora_db_d'};
  cleanup = onCleanup(@() velmora_delete_class_properties(cls, mine));

  % Written here, read by PyTango.
  velmora_put_class_properties(cls, struct('name', mine(1:2), 'value', {{'1', 'two words', ''}, {'x'}}));
  p = peer_values(tt, {'db = tango.Database()', ...
                       sprintf('r = db.get_class_property("%s", ["%s", "%s"])', cls, mine{1:2}), ...
                       sprintf('out("a", list(r["%s"]))', mine{1}), sprintf('out("b", list(r["%s"]))', mine{2})});
  check_equal('PyTango reads the class property written, an empty text kept', p.a, {'1', 'two words', ''});
  check_equal('and the one of one value', p.b, {'x'});

  % Written by PyTango, read here: by name in any case, every property, a name never written.
  peer_values(tt, {'db = tango.Database()', sprintf('db.put_class_property("%s", {"%s": ["p", "q"]})', cls, mine{3})});
  r = velmora_class_properties(cls, {upper(mine{3}), mine{1}, 'velmora_db_never'});
  check_equal('class properties: one per name asked, as asked, fields in order', ...
              {size(r), fieldnames(r)', {r.name}}, {[1 3], {'name', 'value'}, {upper(mine{3}), mine{1}, 'velmora_db_never'}});
  check_equal('their values; none is a 1-by-0 cell', {r.value}, {{'p', 'q'}, {'1', 'two words', ''}, cell(1, 0)});
  all = velmora_class_properties(cls);
  p = peer_values(tt, {'db = tango.Database()', sprintf('out("names", list(db.get_class_property_list("%s")))', cls)});
  check_equal('without names: every property of the class, as PyTango lists them', {all.name}, p.names);
  check('the class''s own among them, with its values', any(strcmp({all.name}, 'Description')) && ...
        iscell(all(strcmp({all.name}, 'Description')).value));
  check_equal('an empty list of names: a 1-by-0 struct', size(velmora_class_properties(cls, {})), [1 0]);

  % One property at a time; no values deletes it.
  velmora_put_class_property(cls, mine{4}, 'one');
  check_equal('velmora_put_class_property of a char row: one value', velmora_class_property(cls, mine{4}), {'one'});
  velmora_put_class_property(cls, mine{4}, {});
  check_equal('of {}: the property has none', velmora_class_property(cls, mine{4}), cell(1, 0));

  % Texts the database holds, beyond ASCII: stored as its latin1 characters, read back as written.
  texts = {char([99 97 102 195 169]), char([226 130 172 32 53]), char([10 9 39 34 92])};
  velmora_put_class_property(cls, mine{4}, texts);
  check_equal('UTF-8 texts of latin1 characters, tabs, quotes and backslashes read back as written', ...
              velmora_class_property(cls, mine{4}), texts);
  held = sql(sprintf('SELECT HEX(value) FROM property_class WHERE class = ''%s'' AND name = ''%s'' ORDER BY count;', cls, mine{4}));
  check_equal('the database holds them as latin1 (one byte a character)', strsplit(strtrim(held), "\n"), ...
              {'636166E9', '802035', '0A0927225C'});

  % Deleted here, gone for PyTango; deleting what is not there is no error.
  velmora_delete_class_properties(cls, mine(1:2));
  velmora_delete_class_property(cls, mine{3});
  velmora_delete_class_property(cls, 'velmora_db_never');
  p = peer_values(tt, {'db = tango.Database()', ...
                       sprintf('r = db.get_class_property("%s", ["%s", "%s", "%s", "%s"])', cls, mine{:}), ...
                       sprintf('out("left", [len(r[k]) for k in ["%s", "%s", "%s", "%s"]])', mine{:})});
  check_equal('PyTango sees the three deleted gone, the fourth kept', p.left, [0 0 0 3]);

  refusals = {
    @() velmora_class_properties(5),                                                   'velmora:invalid_argument'
    @() velmora_class_properties(cls, {5}),                                            'velmora:invalid_argument'
    @() velmora_put_class_properties(cls, {'a'}),                                      'velmora:invalid_argument'
    @() velmora_put_class_properties(cls, struct('name', 'a')),                        'velmora:invalid_argument'
    @() velmora_put_class_properties(cls, struct('name', 'a', 'value', 7)),            'velmora:invalid_argument'
    @() velmora_put_class_properties(cls, struct('name', 'a', 'value', {{5}})),        'velmora:invalid_argument'
    @() velmora_put_class_property(cls, '', {'v'}),                                    'velmora:invalid_argument'
    @() velmora_put_class_property(cls, 'velmora_db_*', {'v'}),                        'velmora:invalid_argument'
    @() velmora_put_class_property('', 'velmora_db_a', {'v'}),                         'velmora:invalid_argument'
    @() velmora_put_class_property(repmat('c', 1, 256), 'velmora_db_a', {'v'}),        'velmora:invalid_value'
  };
  for k = 1:rows(refusals)
    check_raises(sprintf('class property refusal (case %d)', k), refusals{k, 1}, refusals{k, 2});
  end
  check_equal('no refused call wrote anything', velmora_class_property(cls, 'velmora_db_a'), cell(1, 0));
  clear cleanup
end

% ---- attribute properties ---------------------------------------------------------------------------

function attribute_properties(tt)
  attr = 'double_scalar';
  mine = {'velmora_db_a', 'velmora_db_b', 'velmora_db_c'};
  cleanup = onCleanup(@() velmora_delete_attribute_properties(tt, attr, mine));
  pre = {'db = tango.Database()', ...
         sprintf('def props(): return db.get_device_attribute_property("%s", ["%s"])["%s"]', tt, attr, attr)};

  velmora_put_attribute_properties(tt, attr, struct('name', mine(1:2), 'value', {{'1', 'two'}, {'x'}}));
  p = peer_values(tt, [pre, {sprintf('out("a", list(props()["%s"]))', mine{1}), sprintf('out("b", list(props()["%s"]))', mine{2})}]);
  check_equal('PyTango reads the attribute properties written', {p.a, p.b}, {{'1', 'two'}, {'x'}});

  peer_values(tt, [pre, {sprintf('db.put_device_attribute_property("%s", {"%s": {"%s": ["p", "q"]}})', tt, attr, mine{3})}]);
  r = velmora_attribute_properties(tt, attr, {upper(mine{3}), mine{1}, 'velmora_db_never'});
  check_equal('attribute properties: one per name asked, as asked', {size(r), fieldnames(r)', {r.name}}, ...
              {[1 3], {'name', 'value'}, {upper(mine{3}), mine{1}, 'velmora_db_never'}});
  check_equal('their values; none is a 1-by-0 cell', {r.value}, {{'p', 'q'}, {'1', 'two'}, cell(1, 0)});
  all = velmora_attribute_properties(tt, attr);
  p = peer_values(tt, [pre, {'out("names", sorted(props().keys()))'}]);
  check_equal('without names: every property of the attribute, as PyTango has them', sort({all.name}), p.names);
  other = velmora_attribute_properties(tt, 'short_scalar', mine);
  check_equal('another attribute of the device has none of them', {other.value}, repmat({cell(1, 0)}, 1, 3));

  velmora_put_attribute_property(tt, attr, mine{1}, 'one');
  check_equal('velmora_put_attribute_property of a char row', velmora_attribute_property(tt, attr, mine{1}), {'one'});
  velmora_put_attribute_property(tt, attr, mine{1}, {});
  check_equal('of {}: none', velmora_attribute_property(tt, attr, mine{1}), cell(1, 0));
  velmora_delete_attribute_properties(tt, attr, mine(2));
  velmora_delete_attribute_property(tt, attr, mine{3});
  velmora_delete_attribute_property(tt, attr, 'velmora_db_never');
  p = peer_values(tt, [pre, {sprintf('out("left", len([k for k in props() if k.startswith("velmora_db_")]))')}]);
  check_equal('PyTango sees them all gone', p.left, 0);

  refusals = {
    @() velmora_attribute_properties('tango://127.0.0.1:1/sys/tg_test/1', attr),        'velmora:invalid_argument'
    @() velmora_attribute_properties([tt '#dbase=no'], attr),                          'velmora:invalid_argument'
    @() velmora_attribute_properties(tt, 5),                                           'velmora:invalid_argument'
    @() velmora_put_attribute_property(tt, '', 'velmora_db_a', {'v'}),                 'velmora:invalid_argument'
    @() velmora_put_attribute_property(tt, repmat('a', 1, 256), 'velmora_db_a', {'v'}), 'velmora:invalid_value'
    @() velmora_put_attribute_property(tt, attr, repmat('n', 1, 256), {'v'}),          'velmora:invalid_value'
  };
  for k = 1:rows(refusals)
    check_raises(sprintf('attribute property refusal (case %d)', k), refusals{k, 1}, refusals{k, 2});
  end
  try
    velmora_put_attribute_property(tt, attr, mine{1}, {char([97 226 152 131])});
  catch err
    check_equal('the message names the device and the attribute, then what the database cannot hold', err.message, ...
                [tt ', attribute ' attr ': property ' mine{1} ', value 1: character 2, U+2603, is not one the database''s latin1 columns hold']);
  end
  clear cleanup
end

% ---- writes that keep what was there ------------------------------------------------------------------

function kept_on_refusal(tt)
  % Three properties of each kind hold values; a write of three changes them all, the second with
  % what the database refuses. Whatever the refusal, each property keeps what it held. The database
  % server deletes before it inserts, with no transaction: a write sent as it is (tag 38 and 41 of
  % velmora) would leave the first written and the second cut or empty.
  cls = 'TangoTest';
  attr = 'double_scalar';
  names = {'velmora_db_keep_a', 'velmora_db_keep_b', 'velmora_db_keep_c'};
  before = {{'a1', 'a2'}, {'b1'}, {'c1', 'c2', 'c3'}};
  cleanup = onCleanup(@() forget(tt, cls, attr, names));
  kinds = {
    'device',    @(props) velmora_put_properties(tt, props),                  @(n, v) velmora_put_property(tt, n, v)
    'class',     @(props) velmora_put_class_properties(cls, props),           @(n, v) velmora_put_class_property(cls, n, v)
    'attribute', @(props) velmora_put_attribute_properties(tt, attr, props),  @(n, v) velmora_put_attribute_property(tt, attr, n, v)
  };
  long = repmat('b', 1, 65536);
  cases = {
    % what                                     the second property's values               identifier                   in the message
    'a value over 65535 characters',           {'B1', long, 'B3'},                        'velmora:invalid_value',     '65536 characters, more than the 65535'
    'a character latin1 does not have',        {'B1', char([97 226 152 131])},            'velmora:invalid_value',     'U+2603'
    'a byte that is not UTF-8',                {'B1', char([99 97 102 233])},             'velmora:invalid_argument',  'not UTF-8 (0xE9, byte 4)'
    'a value the database refuses itself',     {'B1', 'velmora: refuse me', 'B3'},        'velmora:DB_SQLError',       'the write was undone'
  };
  for c = 1:rows(cases)
    [what, values, id, said] = cases{c, :};
    triggered = strcmp(id, 'velmora:DB_SQLError');
    set_before(tt, cls, attr, names, before);
    if triggered, refuse_in_database(true); end
    for k = 1:rows(kinds)
      props = struct('name', names, 'value', {{'A'}, values, {'C'}});
      check_raises(sprintf('%s properties, %s: refused', kinds{k, 1}, what), @() kinds{k, 2}(props), id, said);
      check_raises(sprintf('%s property, %s: refused', kinds{k, 1}, what), @() kinds{k, 3}(names{2}, values), id, said);
    end
    if triggered, refuse_in_database(false); end
    held = held_now(tt, cls, attr, names);
    for k = 1:rows(kinds)
      check_equal(sprintf('%s properties, %s: each keeps what it held', kinds{k, 1}, what), held.(kinds{k, 1}), before);
    end
  end

  % A name the database cannot hold, second of three: the first is not written either.
  set_before(tt, cls, attr, names, before);
  for k = 1:rows(kinds)
    props = struct('name', {names{1}, repmat('n', 1, 256), names{3}}, 'value', {{'A'}, {'B'}, {'C'}});
    check_raises(sprintf('%s properties, a name of 256 characters: refused', kinds{k, 1}), @() kinds{k, 2}(props), ...
                 'velmora:invalid_value', 'more than the 255');
  end
  held = held_now(tt, cls, attr, names);
  for k = 1:rows(kinds)
    check_equal(sprintf('%s properties, a name of 256 characters: nothing written', kinds{k, 1}), held.(kinds{k, 1}), before);
  end

  % A write undone that the database refuses too: the message says what may be lost.
  set_before(tt, cls, attr, names, {{'a1'}, {'velmora: refuse me too'}, {'c1'}});
  refuse_in_database(true);
  for k = 1:rows(kinds)
    check_raises(sprintf('%s property: a write that cannot be undone says so', kinds{k, 1}), ...
                 @() kinds{k, 3}(names{2}, {'velmora: refuse me'}), 'velmora:DB_SQLError', ...
                 {'the write could not be undone (Failed to query TANGO database (error=refused by the test)):', ...
                  'velmora_db_keep_b may have lost values'});
  end
  refuse_in_database(false);

  % A property that had no values before the write has none after it.
  forget(tt, cls, attr, names);
  refuse_in_database(true);
  for k = 1:rows(kinds)
    check_raises(sprintf('%s property new and refused', kinds{k, 1}), @() kinds{k, 3}(names{1}, {'x', 'velmora: refuse me'}), ...
                 'velmora:DB_SQLError', 'the write was undone');
  end
  refuse_in_database(false);
  held = held_now(tt, cls, attr, names);
  for k = 1:rows(kinds)
    check_equal(sprintf('%s property new and refused: still none', kinds{k, 1}), held.(kinds{k, 1}){1}, cell(1, 0));
  end
  clear cleanup
end

function set_before(tt, cls, attr, names, values)
  % The properties' values, written by PyTango.
  parts = cellfun(@(n, v) sprintf('"%s": [%s]', n, strjoin(cellfun(@(x) ['"' x '"'], v, 'UniformOutput', false), ', ')), ...
                  names, values, 'UniformOutput', false);
  props = ['{' strjoin(parts, ', ') '}'];
  peer_values(tt, {'db = tango.Database()', ['p = ' props], 'd.put_property(p)', ...
                   sprintf('db.put_class_property("%s", p)', cls), ...
                   sprintf('db.put_device_attribute_property("%s", {"%s": p})', tt, attr)});
end

function held = held_now(tt, cls, attr, names)
  % What the properties hold, read by PyTango: per kind a 1-by-3 cell of the values of each.
  list = ['["' strjoin(names, '", "') '"]'];
  p = peer_values(tt, {'db = tango.Database()', ...
                       ['r = {"device": d.get_property(' list '), ' ...
                        sprintf('"class": db.get_class_property("%s", %s), ', cls, list) ...
                        sprintf('"attribute": db.get_device_attribute_property("%s", ["%s"])["%s"]}', tt, attr, attr)], ...
                       ['for k in r:' "\n" '    for i, n in enumerate(' list '):' "\n" ...
                        '        out(k + str(i), list(r[k].get(n, [])))']});
  for kind = {'device', 'class', 'attribute'}
    held.(kind{1}) = arrayfun(@(i) cells(p.(sprintf('%s%d', kind{1}, i))), 0:2, 'UniformOutput', false);
  end
end

function forget(tt, cls, attr, names)
  list = ['["' strjoin(names, '", "') '"]'];
  peer_values(tt, {'db = tango.Database()', ['d.delete_property(' list ')'], ...
                   sprintf('db.delete_class_property("%s", %s)', cls, list), ...
                   sprintf('db.delete_device_attribute_property("%s", {"%s": %s})', tt, attr, list)});
end

function refuse_in_database(on)
  % Triggers that make the database refuse any value starting "velmora: refuse", as a database
  % with other limits than these would: a refusal the checks before the write do not foresee.
  tables = {'property_device', 'property_class', 'property_attribute_device'};
  statements = {};
  for k = 1:numel(tables)
    statements{end+1} = sprintf('DROP TRIGGER IF EXISTS velmora_refuse_%d//', k);
    if on
      statements{end+1} = sprintf(['CREATE TRIGGER velmora_refuse_%d BEFORE INSERT ON %s FOR EACH ROW ' ...
                                   'IF NEW.value LIKE ''velmora: refuse%%'' THEN SIGNAL SQLSTATE ''45000'' ' ...
                                   'SET MESSAGE_TEXT = ''refused by the test''; END IF//'], k, tables{k});
    end
  end
  sql(strjoin([{'DELIMITER //'}, statements, {'DELIMITER ;'}], "\n"));
end

% ---- what the database's deletes would reach -------------------------------------------------------

function neighbours_kept(tt)
  % The database server writes a property by deleting it by a pattern of its object's names and of
  % its own ('_' any one character, '%' any run), then inserting it. Beside each property written
  % here (object, name), PyTango makes properties that pattern reaches: another name, another
  % device, another class, another attribute, and one whose own pattern, written back, reaches
  % further (n%bZ, which reaches nXXbZ). Written, rewritten, emptied and deleted through every
  % writing function (and tags 41, 38, 42 and 39 for device properties), and refused by the
  % database and undone: PyTango reads each of them unchanged, and the reads here give only what
  % they name.
  cls = 'TangoTest';
  ds = 'double_scalar';
  other = 'sys/tg-test/1';
  plain = 'velmora_nb_plain';
  cleanup = onCleanup(@() sql(['DELETE FROM property_device WHERE name LIKE ''velmora\_nb\_%''; ' ...
                               'DELETE FROM property_class WHERE name LIKE ''velmora\_nb\_%''; ' ...
                               'DELETE FROM property_attribute_device WHERE name LIKE ''velmora\_nb\_%'';']));
  % kind, object, name: what PyTango makes first
  neighbours = {
    'device',    {tt},                  'velmora_nb_a-b',    {'d1', 'd2'}
    'device',    {tt},                  'velmora_nb_cXYZ',   {'d3'}
    'device',    {other},               'velmora_nb_a_b',    {'d4'}
    'device',    {tt},                  'velmora_nb_n%bZ',   {'d5'}
    'device',    {tt},                  'velmora_nb_nXXbZ',  {'d6'}
    'class',     {cls},                 'velmora_nb_a-b',    {'c1', 'c2'}
    'class',     {cls},                 'velmora_nb_cXYZ',   {'c3'}
    'class',     {cls},                 'velmora_nb_d',      {'c4'}
    'class',     {cls},                 'velmora_nb_e',      {'c5'}
    'attribute', {tt, ds},              'velmora_nb_a-b',    {'a1', 'a2'}
    'attribute', {tt, ds},              'velmora_nb_cXYZ',   {'a3'}
    'attribute', {other, ds},           'velmora_nb_a_b',    {'a4'}
    'attribute', {tt, ds},              'velmora_nb_e',      {'a5'}
    'attribute', {tt, 'short_scalar'},  'velmora_nb_f',      {'a6'}
  };
  % kind, object, name: what is written here, which reaches some of them
  cases = {
    'device',    {tt},                  'velmora_nb_a_b'
    'device',    {tt},                  'velmora_nb_c%'
    'device',    {tt},                  'velmora_nb_n_b%'
    'class',     {cls},                 'velmora_nb_a_b'
    'class',     {cls},                 'velmora_nb_c%'
    'class',     {'Tango_est'},         'velmora_nb_d'
    'class',     {'%'},                 'velmora_nb_e'
    'attribute', {tt, ds},              'velmora_nb_a_b'
    'attribute', {tt, ds},              'velmora_nb_c%'
    'attribute', {'%', ds},             'velmora_nb_e'
    'attribute', {tt, '%'},             'velmora_nb_f'
    'attribute', {tt, 'double_scala_'}, 'velmora_nb_a-b'
  };
  peer_values(tt, [{'db = tango.Database()'}, peer_helpers(), ...
                   cellfun(@(k, o, n, v) sprintf('put(%s, %s)', where(k, o, n), py_list(v)), ...
                           neighbours(:, 1)', neighbours(:, 2)', neighbours(:, 3)', neighbours(:, 4)', 'UniformOutput', false)]);
  check_equal('PyTango made the neighbours', held_by_peer(tt, neighbours), neighbours(:, 4)');

  % The writing functions of each kind: one, several, one deleted, several deleted.
  fns.device = {@(o, n, v) velmora_put_property(o{1}, n, v), @(o, s) velmora_put_properties(o{1}, s), ...
                @(o, n) velmora_delete_property(o{1}, n), @(o, c) velmora_delete_properties(o{1}, c)};
  fns.tags = {@(o, n, v) velmora(int16(41), o{1}, n, v), @(o, s) velmora(int16(38), o{1}, s), ...
              @(o, n) velmora(int16(42), o{1}, n), @(o, c) velmora(int16(39), o{1}, c)};
  fns.class = {@(o, n, v) velmora_put_class_property(o{1}, n, v), @(o, s) velmora_put_class_properties(o{1}, s), ...
               @(o, n) velmora_delete_class_property(o{1}, n), @(o, c) velmora_delete_class_properties(o{1}, c)};
  fns.attribute = {@(o, n, v) velmora_put_attribute_property(o{:}, n, v), @(o, s) velmora_put_attribute_properties(o{:}, s), ...
                   @(o, n) velmora_delete_attribute_property(o{:}, n), @(o, c) velmora_delete_attribute_properties(o{:}, c)};
  reads.device = @(o, n) velmora_property(o{1}, n);
  reads.class = @(o, n) velmora_class_property(o{1}, n);
  reads.attribute = @(o, n) velmora_attribute_property(o{:}, n);
  for c = 1:rows(cases)
    [kind, obj, name] = cases{c, :};
    writers = {kind};
    if strcmp(kind, 'device'), writers{end+1} = 'tags'; end
    for w = writers
      [put1, putn, del1, deln] = fns.(w{1}){:};
      what = sprintf('%s %s of %s (%s)', kind, name, strjoin(obj, '/'), w{1});
      put1(obj, name, {'w1'});
      putn(obj, struct('name', {name, plain}, 'value', {{'w2', 'w3'}, {'p'}}));
      mine = {kind, obj, name, {}; kind, obj, plain, {}};
      check_equal([what ': written, read by PyTango'], held_by_peer(tt, mine), {{'w2', 'w3'}, {'p'}});
      check_equal([what ': read here, its values only'], reads.(kind)(obj, name), {'w2', 'w3'});
      put1(obj, name, cell(1, 0));
      check_equal([what ': written with none, PyTango reads none'], held_by_peer(tt, mine(1, :)), {cell(1, 0)});
      if strcmp(obj{1}, '%')
        % The database server refuses to delete attribute properties of a device named '%'.
        putn(obj, struct('name', {name, plain}, 'value', {{}, {}}));
      else
        put1(obj, name, {'w4'});
        del1(obj, name);
        deln(obj, {name, plain});
      end
      check_equal([what ': deleted, PyTango reads none'], held_by_peer(tt, mine), {cell(1, 0), cell(1, 0)});
      check_equal([what ': the neighbours are as PyTango made them'], held_by_peer(tt, neighbours), neighbours(:, 4)');
    end
  end

  % Reads of names the database would match as patterns, and of a class whose name would.
  check_equal('a class property read by a name with _ gives none of another''s values', ...
              velmora_class_property(cls, 'velmora_nb_a_b'), cell(1, 0));
  r = velmora_class_properties(cls, {'velmora_nb_c%', 'VELMORA_NB_A-B'});
  check_equal('class properties read by names with % and _: each only itself, in any letter case', {r.value}, {cell(1, 0), {'c1', 'c2'}});
  velmora_put_class_property('Tango_est', 'velmora_nb_d', 'mine');
  r = velmora_class_properties('Tango_est');
  check_equal('every property of class Tango_est: its own, none of TangoTest''s', {{r.name}, {r.value}}, {{'velmora_nb_d'}, {{'mine'}}});
  velmora_delete_class_property('Tango_est', 'velmora_nb_d');
  r = velmora(int16(37), tt, {'velmora_nb_a_b', 'velmora_nb_c%'});
  check_equal('the tag protocol''s device properties read by such names: none', {r.value}, {[], []});

  % Properties written together in the order that keeps them all, whatever the order given.
  for w = {'device', 'tags'}
    fns.(w{1}){2}({tt}, struct('name', {'velmora_nb_gXc', 'velmora_nb_g_c'}, 'value', {{'x'}, {'y'}}));
    check_equal(['written together, one reaching the other (' w{1} '): both kept'], ...
                held_by_peer(tt, {'device', {tt}, 'velmora_nb_gXc', {}; 'device', {tt}, 'velmora_nb_g_c', {}}), {{'x'}, {'y'}});
    fns.(w{1}){4}({tt}, {'velmora_nb_gXc', 'velmora_nb_g_c'});
  end
  % What no order keeps is refused before anything is written.
  peer_values(tt, {'db = tango.Database()', 'db.put_device_property(DEV, {"velmora_nb_i%%": ["kept"]})'});
  refusals = {
    'two that reach each other',          @() velmora_put_properties(tt, struct('name', {'velmora_nb_h%', 'velmora_nb_h%%'}, 'value', {{'1'}, {'2'}})), 'velmora_nb_h%'
    'one whose neighbour reaches it',     @() velmora_put_property(tt, 'velmora_nb_i%', {'1'}),                                                           'velmora_nb_i%%'
    'two the collation tells apart not',  @() velmora_put_attribute_properties(tt, 'double_scalar', struct('name', {['velmora_nb_t' char([195 169]) 'st'], 'velmora_nb_test'}, 'value', {{'1'}, {'2'}})), 'velmora_nb_test'
    'the tag protocol''s',                @() tag_failure(velmora(int16(38), tt, struct('name', {'velmora_nb_h%', 'velmora_nb_h%%'}, 'value', {{'1'}, {'2'}}))), 'velmora_nb_h%'
  };
  for k = 1:rows(refusals)
    check_raises(['refused: ' refusals{k, 1}], refusals{k, 2}, 'velmora:invalid_value', refusals{k, 3});
  end
  check_equal('the refused wrote nothing', held_by_peer(tt, {'device', {tt}, 'velmora_nb_h%', {}; 'device', {tt}, 'velmora_nb_h%%', {}; ...
                                                                'device', {tt}, 'velmora_nb_i%', {}; 'device', {tt}, 'velmora_nb_i%%', {}}), ...
              {cell(1, 0), cell(1, 0), cell(1, 0), {'kept'}});

  % A write the database refuses is undone, and what it reached written back again.
  refuse_in_database(true);
  for k = {'device', 'class', 'attribute'}
    c = find(strcmp(cases(:, 1), k{1}), 1);
    check_raises([k{1} ' property refused by the database beside its neighbours: undone'], ...
                 @() fns.(k{1}){1}(cases{c, 2}, cases{c, 3}, {'x', 'velmora: refuse me'}), 'velmora:DB_SQLError', 'the write was undone');
  end
  refuse_in_database(false);
  check_equal('after the undone writes the neighbours are as PyTango made them', held_by_peer(tt, neighbours), neighbours(:, 4)');
  clear cleanup
end

function tag_failure(r)
  % A failed call of the tag protocol raised as the named functions raise theirs.
  if isequal(r, -1)
    e = velmora(int16(1));
    error(['velmora:' strrep(e(1).reason, ' ', '_')], '%s', e(1).desc);
  end
end

function code = peer_helpers()
  % PyTango's put and read of a property of each kind. Its reads would match some names as
  % patterns, as the server takes them: class properties are read by their names escaped, and an
  % attribute's with every attribute of the device that has properties, for which the server
  % compares the attributes' names instead.
  code = {'def put(kind, obj, name, values):'
          '    if kind == "device": db.put_device_property(obj[0], {name: values})'
          '    elif kind == "class": db.put_class_property(obj[0], {name: values})'
          '    else: db.put_device_attribute_property(obj[0], {obj[1]: {name: values}})'
          'def held(kind, obj, name):'
          '    if kind == "device": return list(db.get_device_property(obj[0], [name])[name])'
          '    if kind == "class":'
          '        e = name.replace("%", "\\%").replace("_", "\\_")'
          '        return list(db.get_class_property(obj[0], [e])[e])'
          '    every = tango.StdStringVector()'
          '    db.get_device_attribute_list(obj[0], every)'
          '    return list(db.get_device_attribute_property(obj[0], list(every) + [obj[1]])[obj[1]].get(name, []))'}';
end

function held = held_by_peer(tt, props)
  % What PyTango reads of each property of `props` (rows kind, object, name, ...): a 1-by-n cell.
  code = [{'db = tango.Database()'}, peer_helpers()];
  for k = 1:rows(props)
    code{end+1} = sprintf('out("p%d", held(%s))', k, where(props{k, 1:3}));
  end
  p = peer_values(tt, code);
  held = arrayfun(@(k) cells(p.(sprintf('p%d', k))), 1:rows(props), 'UniformOutput', false);
end

function s = where(kind, obj, name)
  s = sprintf('"%s", %s, "%s"', kind, py_list(obj), name);
end

function s = py_list(texts)
  s = ['[' strjoin(cellfun(@(t) ['"' t '"'], texts, 'UniformOutput', false), ', ') ']'];
end

% ---- the database client's time-out -------------------------------------------------------------------

function timeout()
  ms = velmora_database_timeout();
  device_ms = velmora_timeout(getenv('VELMORA_TT_DB'));
  check('the time-out reads as a 1-by-1 double, the library''s 3000 ms', isa(ms, 'double') && isequal(ms, 3000));
  restore = onCleanup(@() velmora_set_database_timeout(ms));
  velmora_set_database_timeout(1234);
  check_equal('a time-out set reads back', velmora_database_timeout(), 1234);
  velmora_set_database_timeout(int32(20000));
  check_equal('of any numeric class', velmora_database_timeout(), 20000);
  check_equal('it is the database client''s own: a device''s time-out stays', velmora_timeout(getenv('VELMORA_TT_DB')), device_ms);
  for c = {{0, '0'}, {-5, '-5'}, {NaN, 'NaN'}, {'100', 'the text ''100'''}, {1234.9, '1234.9'}}
    check_raises(sprintf('a time-out of %s is refused', c{1}{2}), @() velmora_set_database_timeout(c{1}{1}), ...
                 'velmora:invalid_argument');
  end
  check_equal('a refused time-out leaves the one set', velmora_database_timeout(), 20000);
  velmora_set_database_timeout(1);
  try
    velmora_devices('*');
    answered = 'in time';
  catch err
    answered = err.identifier;
  end
  fprintf('  with a time-out of 1 ms the database answered: %s\n', answered);
  check('with a time-out of 1 ms a call answers or fails with the time-out', ...
        any(strcmp(answered, {'in time', 'velmora:TRANSIENT_CallTimedout'})));

  % Device properties go through the library's own connection to the database: the engine's calls
  % get the time-out set, the tag protocol's keep the library's. 2000 names take some 0.4 s here.
  tt = getenv('VELMORA_TT_DB');
  names = arrayfun(@(k) sprintf('velmora_db_none_%d', k), 1:2000, 'UniformOutput', false);
  velmora_set_database_timeout(50);
  try
    velmora_properties(tt, names);
    answered = 'in time';
  catch err
    answered = err.identifier;
  end
  check_equal('with 50 ms, a read of 2000 device properties times out', answered, 'velmora:TRANSIENT_CallTimedout');
  r = velmora(int16(37), tt, names);
  check('and the tag protocol''s read of them, in the same process, has the library''s time-out', ...
        isstruct(r) && numel(r) == 2000);
  velmora_set_database_timeout(20000);
  check_equal('with 20 s the functions read them', numel(velmora_properties(tt, names)), 2000);

  % The client goes with a clear of the functions' MEX file (a new one has the library's time-out),
  % and at the host's exit, before the Tango library: the exit's status is 0.
  code = ['addpath(getenv("VELMORA_MFILES")); velmora_devices("sys/*"); velmora_set_database_timeout(5000); ' ...
          'clear functions; printf("%d %d\n", velmora_database_timeout(), numel(velmora_devices("sys/*")));'];
  setenv('VELMORA_MFILES', fileparts(which('velmora_devices')));
  [status, out] = system(sprintf('octave-cli --no-history --norc --eval %s 2>&1', quoted(code)));
  check(sprintf('after a clear, a new client of the library''s time-out; exit status 0 (%s)', strtrim(out)), ...
        status == 0 && ~isempty(regexp(out, '^3000 [1-9]', 'once')));
end

% ---- helpers ------------------------------------------------------------------------------------------

function c = cells(x)
  % A list PyTango gave as the functions give it: a 1-by-n cell of texts.
  if isempty(x), c = cell(1, 0); elseif ischar(x), c = {x}; else, c = reshape(x, 1, []); end
end

function check_raises(name, f, id, said)
  % f() raises the error `id`, its message holding `said` (a text, or a cell of texts) when given.
  if nargin < 4, said = {}; elseif ischar(said), said = {said}; end
  try
    f();
    check([name ' (nothing raised)'], false);
  catch err
    ok = strcmp(err.identifier, id) && all(cellfun(@(t) ~isempty(strfind(err.message, t)), said));
    if ~ok, fprintf('  raised %s: %s\n', err.identifier, err.message(1:min(end, 300))); end
    check(name, ok);
  end
end

function out = sql(statements)
  % SQL run by the private MariaDB's administrator, through the socket scripts/up made for this user.
  file = [tempname() '.sql'];
  fid = fopen(file, 'w');
  fprintf(fid, '%s\n', statements);
  fclose(fid);
  setenv('VELMORA_SQL_FILE', file);
  [status, out] = system(['mariadb --no-defaults --socket="$VELMORA_MYSQL_SOCKET" --user="$(id -un)" ' ...
                          '--batch --skip-column-names tango < "$VELMORA_SQL_FILE"']);
  delete(file);
  if status ~= 0, error('sql failed: %s', out); end
end

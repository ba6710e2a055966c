function test_properties()
  % Device properties (tags 37-42) on the database-mode TangoTest, cross-checked with PyTango's
  % get_property, put_property and delete_property on the same device. Everything written is deleted.
  db = getenv('VELMORA_TT_DB');
  nodb = getenv('VELMORA_TT_NODB');
  check('VELMORA_TT_DB and VELMORA_TT_NODB name the devices', ~isempty(db) && ~isempty(nodb));
  mine = {'velmora_octave_a', 'velmora_octave_b', 'velmora_octave_c', 'velmora_octave_py', ...
          'velmora_octave_kept'};
  cleanup = onCleanup(@() velmora(int16(39), db, mine));

  % Written here, read by PyTango.
  velmora(int16(41), db, mine{1}, {'1', 'two words', '3.5'});
  check_ok('put_property with three values');
  velmora(int16(38), db, struct('name', mine(2:3), 'value', {{'x'}, {'y', 'z'}}));
  check_ok('put_properties with two');
  p = peer_values(db, {sprintf('r = d.get_property(["%s", "%s", "%s"])', mine{1:3}), ...
                       sprintf('out("a", list(r["%s"]))', mine{1}), ...
                       sprintf('out("b", list(r["%s"]))', mine{2}), ...
                       sprintf('out("c", list(r["%s"]))', mine{3})});
  check_equal('PyTango reads the three values', p.a, {'1', 'two words', '3.5'});
  check_equal('PyTango reads the one value', p.b, {'x'});
  check_equal('PyTango reads the second list', p.c, {'y', 'z'});

  % Written by PyTango, read here: one, several, in any letter case, and one with no values.
  peer_values(db, {sprintf('d.put_property({"%s": ["p", "q"]})', mine{4})});
  r = velmora(int16(40), db, mine{4});
  check_ok('get_property');
  check_equal('get_property: one element, fields in order', {size(r), fieldnames(r)'}, {[1 1], {'name', 'value'}});
  check_equal('what PyTango wrote', r, struct('name', mine{4}, 'value', {{'p', 'q'}}));
  r = velmora(int16(37), db, {mine{1}, upper(mine{2}), mine{4}, 'velmora_octave_never'});
  check_ok('get_properties');
  check_equal('get_properties: one element per name, in order', {r.name}, {mine{1}, upper(mine{2}), mine{4}, 'velmora_octave_never'});
  check_equal('values of each', {r(1:3).value}, {{'1', 'two words', '3.5'}, {'x'}, {'p', 'q'}});
  check_equal('a property never written has no values: empty, not a cell', r(4).value, []);
  velmora(int16(41), db, mine{5}, cell(1, 0));
  check_ok('put_property with no values');
  r = velmora(int16(40), db, mine{5});
  check_equal('zero values read back as none', r.value, []);

  % Deleted here, gone for PyTango; deleting what is not there succeeds.
  velmora(int16(42), db, mine{1});
  check_ok('del_property');
  velmora(int16(39), db, mine(2:3));
  check_ok('del_properties');
  velmora(int16(42), db, 'velmora_octave_never');
  check_ok('deleting a property that does not exist');
  p = peer_values(db, {sprintf('r = d.get_property(["%s", "%s", "%s", "%s"])', mine{1:4}), ...
                       'out("left", [len(r[k]) for k in sorted(r)])'});
  check_equal('PyTango sees the three gone, the fourth kept', p.left, [0 0 0 2]);

  % Refusals: nothing is written when anything is refused.
  kept = mine{5};
  name_bad = 'invalid property name specified (wrong type or dims)';
  list_bad = 'invalid property list specified (wrong type or dims)';
  cell_bad = 'unexpected cell content (1-by-n char array expected)';
  refusals = {
    % tag  arguments                                                         reasons                                          descriptions
    40,    {['ab'; 'cd']},                                                   {'invalid argument specified', 'invalid argin specified'}, {'1-by-n char array expected', name_bad}
    40,    {5},                                                              {'invalid argument specified', 'invalid argin specified'}, {'1-by-n char array expected', name_bad}
    37,    {{'a'; 'b'}},                                                     {'invalid argument specified', 'invalid argin specified'}, {'1-by-n cell array expected', list_bad}
    37,    {'a'},                                                            {'invalid argument specified', 'invalid argin specified'}, {'1-by-n cell array expected', list_bad}
    37,    {{'a', 5}},                                                       {'invalid argin specified'},                     {cell_bad}
    37,    {{'a', ['ab'; 'cd']}},                                            {'invalid argin specified'},                     {cell_bad}
    39,    {{kept, 5}},                                                      {'invalid argin specified'},                     {cell_bad}
    41,    {5, {'v'}},                                                       {'invalid argument specified', 'invalid argin specified'}, {'input argument #2 must be a string', name_bad}
    41,    {kept, 'v'},                                                      {'invalid argument specified', 'invalid argin specified'}, {'1-by-n cell array expected', 'invalid property value(s) specified (wrong type or dims)'}
    41,    {kept, {'v'; 'w'}},                                               {'invalid argument specified', 'invalid argin specified'}, {'1-by-n cell array expected', 'invalid property value(s) specified (wrong type or dims)'}
    41,    {kept, {'v', 5}},                                                 {'internal error'},                              {'could not extract string from cell'}
    38,    {struct('name', {kept, 'x'}, 'value', {{'v'}, {}})},              {'invalid argin specified'},                     {'1-by-n cell array expected for field ''value'''}
    38,    {struct('name', {kept, 'x'}, 'value', {{'v'}, cell(1, 0)})},      {'invalid argin specified'},                     {'1-by-n cell array expected for field ''value'''}
    38,    {struct('name', {kept, 5}, 'value', {{'v'}, {'w'}})},             {'invalid argin specified'},                     {'1-by-n char array expected for field ''name'''}
    38,    {struct('name', {kept, 'x'}, 'value', {{'v'}, {5}})},             {'internal error'},                              {'could not extract string from cell'}
    38,    {struct('name', {kept, 'x'})},                                    {'invalid argin specified'},                     {'struct should contain a field named ''value'''}
    38,    {struct('value', {{'v'}})},                                       {'invalid argin specified'},                     {'struct should contain a field named ''name'''}
    38,    {{struct('name', kept, 'value', {{'v'}})}},                       {'invalid argument specified', 'invalid argin specified'}, {'1-by-n struct array expected', list_bad}
    38,    {struct('name', {kept; 'x'}, 'value', {{'v'}; {'w'}})},           {'invalid argument specified', 'invalid argin specified'}, {'1-by-n struct array expected', list_bad}
  };
  for k = 1:rows(refusals)
    [tag, args, reasons, descs] = refusals{k, :};
    r = velmora(int16(tag), db, args{:});
    check_failed(sprintf('tag %d refusal (case %d)', tag, k), r, reasons, descs);
  end
  r = velmora(int16(40), db, kept);
  check_equal('no refused call wrote anything', r.value, []);
  p = peer_values(db, {sprintf('out("n", len(d.get_property("%s")["%s"]))', kept, kept)});
  check_equal('PyTango agrees', p.n, 0);

  % The errors of the library and the database.
  r = velmora(int16(37), db, cell(1, 0));
  check_failed('an empty name list is the database''s to refuse', r, {'*', 'get_property failed'}, ...
               {['failed to execute get_property on device ' db]});
  e = stack();
  check_equal('with its reason', e(1).reason, 'DB_IncorrectArguments');
  for c = {{40, {'x'}, 'get_property'}, {41, {'x', {'v'}}, 'put_property'}, {39, {{'x'}}, 'delete_property'}}
    [tag, args, word] = c{1}{:};
    r = velmora(int16(tag), nodb, args{:});
    check_failed([word ' on a device without the database'], r, {'API_NonDatabaseDevice', [word ' failed']}, ...
                 {['failed to execute ' word ' on device ' nodb]});
    e = stack();
    check_equal([word ': origin'], e(end).origin, ['Velmora::' word]);
  end
  r = velmora(int16(37), 'tango://127.0.0.1:1/nothing/here/1#dbase=no', {5});
  check_failed('the device is looked up before the cells are read', r, {'*', 'com. error'}, ...
               {'could not obtain a valid device reference'});
  velmora(int16(40), db, kept);
  given = ans;
  check_ok('get_property with no output');
  check_equal('get_property with no output: the result is ans', given.name, kept);
  velmora(int16(41), db, kept, {'v'});
  check_ok('put_property needs no output');
  clear cleanup
  p = peer_values(db, {sprintf('r = d.get_property(["%s"])', strjoin(mine, '", "')), ...
                       'out("left", sum(len(v) for v in r.values()))'});
  check_equal('the database is left as it was found', p.left, 0);
end

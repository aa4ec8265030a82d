<?xml version="1.0" encoding="UTF-8"?>
<!--
  Leaves out the imaging region of the first acquisition's imaging
  parameters whose id is the value given with "id" (its text, or the same
  number). Any other name, or an id no region has, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external commonimage commonparam roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments: a string variable
       holding an answer of the writer can take the number of an earlier
       answer. -->
  <xsl:variable name="name"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyName', '0', '0')"/></xsl:variable>
  <xsl:variable name="count"><xsl:value-of select="external:GetAdditionalInformation_writer('valueSize', '0', '0')"/></xsl:variable>
  <xsl:variable name="value"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', '0', '0')"/></xsl:variable>
  <xsl:variable name="edit" select="$name = 'id' and $count &gt;= 1"/>
  <xsl:variable name="gone" select="(//commonimage:acquisition)[1]/commonimage:imagingParam/commonparam:region/roi:ROI[$edit][@id = $value or number(@id) = number($value)]"/>

  <!-- An entry to leave out writes nothing. -->
  <xsl:template match="roi:ROI">
    <xsl:if test="count(. | $gone) != count($gone)">
      <xsl:call-template name="copy"/>
    </xsl:if>
  </xsl:template>

  <!-- Every other node is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
